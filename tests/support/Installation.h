#pragma once
// A program directory written by the installation tool, for tests that run the
// whole program (the test target defines MKDATA_EXE when the tool is built).
#include <QProcess>
#include <QString>

#include <string>

inline bool InstallationToolBuilt() {
#ifdef MKDATA_EXE
    return true;
#else
    return false;
#endif
}

// Writes the installation with the photographs `only` ("1,2,3") into dir: empty
// when done, else why not.
inline std::string WriteInstallation(const std::string& dir, const char* only) {
#ifdef MKDATA_EXE
    QProcess mk;
    mk.start(MKDATA_EXE, {"--out", QString::fromStdString(dir), "--small", "--only", QString::fromLatin1(only)});
    if (!mk.waitForFinished(120000)) return "the installation tool did not finish";
    if (mk.exitCode() != 0) return mk.readAllStandardError().toStdString();
    return {};
#else
    (void)dir, (void)only;
    return "the installation tool is not built";
#endif
}
