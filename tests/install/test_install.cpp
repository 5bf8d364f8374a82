// The program as `cmake --install` lays it out: its files and their modes, the
// menu entry and the AppStream metadata through their validators, and the start-up
// on an installation nobody may write, where each user's files go to that user's
// own data folder; a writable --dir folder still holds everything.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "data/Settings.h"
#include "storage/Backups.h"
#include "storage/UserFile.h"
#include "main/MainWindow.h"
#include "main/Wallpaper.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}
std::vector<uint8_t> Bytes(const std::string& path) {
    return tk::FileExists(path) ? tk::ReadWholeFile(path) : std::vector<uint8_t>{};
}
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}
// Runs a command; its exit code and everything it printed.
std::pair<int, std::string> RunTool(const QString& program, const QStringList& args, int timeoutMs = 600000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, "timed out"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// Starts an installed executable as from the menu (no arguments, offscreen, the data
// folder under dataHome), waits until it has made the user's settings, then ends it
// with SIGTERM while it asks for the user. Its exit code, or -1; its output. The
// mode of its single-instance socket goes to *socketMode.
std::pair<int, std::string> StartAndEnd(const std::string& exe, const std::string& dataHome, unsigned* socketMode) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome));
    const std::string key = "zelta-installed-" + std::to_string(::getpid());
    env.insert("ZELTA_INSTANCE_KEY", QString::fromStdString(key));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("ZELTA_HOME");
    env.remove("XDG_RUNTIME_DIR"); // the socket then goes to the shared temporary folder
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(exe), {});
    if (!p.waitForStarted(10000)) return {-1, "did not start"};
    const std::string settings = dataHome + "/zelta/zelta.INI";
    QElapsedTimer t;
    t.start();
    while (!tk::FileExists(settings) && t.elapsed() < 30000 && p.state() == QProcess::Running) QThread::msleep(50);
    if (!tk::FileExists(settings)) {
        p.kill();
        p.waitForFinished();
        return {-1, "no settings made: " + p.readAll().toStdString()};
    }
    QThread::msleep(500); // on to the user's dialog
    struct stat st{};
    const std::string socket = fs::temp_directory_path().string() + "/" + key + "-" + std::to_string(::getuid());
    *socketMode = ::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_mode & 07777 : 0xFFFFu;
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    if (!p.waitForFinished(30000)) return {-1, "did not end"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// A fresh installation in a temporary prefix, made read-only like a system one;
// each person of a test has a data folder of their own in it.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zelta-install-XXXXXX").string();
        Root = ::mkdtemp(tmpl.data());
        Prefix = Root + "/usr";
        ::setenv("ZELTA_PHOTO_WIDTH", "384", 1); // small photographs do for these tests
        auto [rc, out] = RunTool(ZELTA_CMAKE, {"--install", ZELTA_BUILD_DIR, "--prefix", QString::fromStdString(Prefix)});
        ASSERT_EQ(rc, 0) << out;
        Data = Prefix + "/share/zelta/";
        RunTool("chmod", {"-R", "a-w", QString::fromStdString(Prefix)});
        ::unsetenv("ZELTA_HOME");
        SetZeltaInstanceKey("zelta-install-test-" + std::to_string(::getpid()));
        SetDeskWallpaperCall([this](const std::string& path) { Wallpapers.push_back(path); });
    }
    void TearDown() override {
        SetZeltaLoopHook({});
        SetZeltaExePath({});
        SetDeskWallpaperCall({});
        ::setenv("XDG_DATA_HOME", SavedXdg.c_str(), 1);
        RunTool("chmod", {"-R", "u+w", QString::fromStdString(Root)});
        std::error_code ec;
        fs::remove_all(Root, ec);
        QApplication::processEvents();
    }
    // Starts the installed program as `person` (whose data folder is <root>/<person>),
    // with further arguments.
    int Start(const std::string& person, std::vector<std::string> args = {}) {
        ::setenv("XDG_DATA_HOME", (Root + "/" + person).c_str(), 1);
        std::string exe = Prefix + "/bin/zelta";
        SetZeltaExePath(exe);
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunZelta(static_cast<int>(argv.size() - 1), argv.data());
    }
    std::string DataFolder(const std::string& person) const { return Root + "/" + person + "/zelta/"; }
    static void TypeUser(tk::ScriptedUi& ui, const std::string& name, std::string* proposed = nullptr) {
        ui.ExpectModal([name, proposed](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            if (proposed) *proposed = d.UserId->Text();
            d.UserId->SetText(name);
            d.OKBtn->Click();
            return d.ModalResult();
        });
    }

    std::string Root, Prefix, Data;
    std::string SavedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::vector<std::string> Wallpapers;
};

} // namespace

TEST_F(Installed, FilesMenuEntryMetadataAndIcons) {
    EXPECT_EQ(ModeOf(Prefix + "/bin/zelta") & 0555, 0555u) << "any user may run it";
    std::set<std::string> data = Names(Data);
    for (const char* f : {"zelta.bmp", "images.BMP", "zelta.txt", "zelta.INI", "LOGO.BMP", "zelta.wav", "zelta.hlp"})
        EXPECT_TRUE(data.count(f)) << f;
    for (int n = 1; n <= 53; ++n) {
        std::string photo = "img" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp";
        EXPECT_TRUE(data.count(photo)) << photo;
    }
    for (const std::string& f : data) EXPECT_EQ(ModeOf(Data + f) & 0444, 0444u) << f << " readable by everyone";
    EXPECT_GT(tk::IniFile(Data + "zelta.INI").ReadInteger("Holidays", "Count", 0), 0) << "the template has holiday sets";

    // The icon at the sizes of the hicolor theme: square, the corners left clear.
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string size = std::to_string(n) + "x" + std::to_string(n);
        QImage icon(QString::fromStdString(Prefix + "/share/icons/hicolor/" + size + "/apps/zelta.png"));
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(n, n));
        EXPECT_EQ(qAlpha(icon.pixel(0, n - 1)), 0) << size;
        EXPECT_EQ(qAlpha(icon.pixel(n / 2, n / 2)), 255) << size;
    }

    const std::string desktop = Prefix + "/share/applications/" ZELTA_APP_ID ".desktop";
    const std::string metainfo = Prefix + "/share/metainfo/" ZELTA_APP_ID ".metainfo.xml";
    tk::IniFile entry(desktop);
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Exec", ""), "zelta") << "the installed executable's name";
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Icon", ""), "zelta");
    ASSERT_STRNE(ZELTA_DESKTOP_FILE_VALIDATE, "") << "install desktop-file-utils";
    ASSERT_STRNE(ZELTA_APPSTREAMCLI, "") << "install appstream";
    auto [drc, dout] = RunTool(ZELTA_DESKTOP_FILE_VALIDATE, {QString::fromStdString(desktop)});
    EXPECT_EQ(drc, 0) << dout;
    EXPECT_EQ(dout, "") << "not even a hint";
    auto [arc, aout] = RunTool(ZELTA_APPSTREAMCLI, {"validate", "--no-net", QString::fromStdString(metainfo)});
    EXPECT_EQ(arc, 0) << aout;
}

// Two people on one read-only installation: registration, the settings from the
// template, a changed photograph and a wallpaper, and the save at exit all land in
// each one's own data folder, private; the installation is untouched.
TEST_F(Installed, EachUserWritesIntoTheirOwnPrivateDataFolder) {
    const std::set<std::string> installed = Names(Data);
    const auto tmpl = Bytes(Data + "zelta.INI");
    {
        tk::ScriptedUi ui;
        TypeUser(ui, "ann");
        ui.Messages.Answer(tk::mrYes); // register
        SetZeltaLoopHook([this](TMainWin& main) {
            EXPECT_EQ(tk::ProgramDir(), Data) << "found from the executable's place";
            EXPECT_EQ(tk::UserDir(), DataFolder("ann"));
            main.Image2Click();
            main.NextImage1Click();
            main.SetWallPaperClick();
            UserData.Prefs.WinPos[twAddress] = {123, 45};
            main.Exit1Click();
        });
        ASSERT_EQ(Start("ann"), 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    const std::string ann = DataFolder("ann");
    EXPECT_EQ(ModeOf(ann), 0700u);
    // With the identity file and the day's copy of the file as it was before the exit's save.
    const std::string copy = "ann.ZEL.~" + BackupDateToday() + "~";
    EXPECT_EQ(Names(ann),
              (std::set<std::string>{"ann.ZEL", "ann.ZEL.ids", copy, "ann.sync", "zelta.INI", "zelta.bmp", "zelwallp.bmp"}));
    for (std::string f : {"ann.ZEL", "ann.ZEL.ids", copy.c_str(), "zelta.INI", "zelta.bmp", "zelwallp.bmp"})
        EXPECT_EQ(ModeOf(ann + f), 0600u) << f;
    EXPECT_EQ(ModeOf(ann + "ann.sync"), 0700u) << "the mirror of the lists";
    tk::IniFile settings(ann + "zelta.INI");
    EXPECT_EQ(settings.ReadString("Desktop", "User_Name", ""), "Ann");
    EXPECT_EQ(settings.ReadString("DESKTOP", "ImageFile", ""), "img02.bmp");
    EXPECT_EQ(settings.ReadString("Holidays", "1", ""), tk::IniFile(Data + "zelta.INI").ReadString("Holidays", "1", "?"))
        << "the holiday sets came from the template";
    EXPECT_EQ(Bytes(ann + "zelta.bmp"), Bytes(Data + "img02.bmp")) << "the working image is the new photograph";
    EXPECT_EQ(Wallpapers, std::vector<std::string>{ann + "zelwallp.bmp"});
    auto saved = Bytes(ann + "ann.ZEL");
    ASSERT_GT(saved.size(), 285u);
    constexpr size_t WinPosAt = 8 + 200;
    EXPECT_EQ(saved[WinPosAt + 4 * twAddress], 123) << "the exit saved the change";
    size_t events = saved[283] | (saved[284] << 8);
    EXPECT_GT(events, 0u) << "holidays and moon phases from the installed settings";

    // Bob on the same installation: his own folder, Ann is not offered, and a name
    // that points into another folder is refused.
    {
        tk::ScriptedUi ui;
        std::vector<std::string> offered;
        ui.ExpectModal([&](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            for (int i = 0; i < d.UserId->Count(); ++i) offered.push_back(d.UserId->Item(i));
            return 0; // stays open for the next answers
        });
        for (const char* bad : {"../ann", "/etc/x", "..", "a/b"}) {
            ui.ExpectModal([bad](tk::Form& f) {
                auto& d = static_cast<TUserIdDlg&>(f);
                d.UserId->SetText(bad);
                d.OKBtn->Click();
                return d.ModalResult();
            });
            ui.Messages.Answer(tk::mrOk);
        }
        TypeUser(ui, "bob");
        ui.Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([](TMainWin& main) { main.Exit1Click(); });
        ASSERT_EQ(Start("bob"), 0);
        EXPECT_TRUE(offered.empty()) << offered.front();
        ASSERT_EQ(ui.Messages.Calls.size(), 5u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ui.Messages.Calls[i].Text, BadUserNameText) << i;
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    EXPECT_EQ(Names(DataFolder("bob")),
              (std::set<std::string>{"bob.ZEL", "bob.ZEL.ids", "bob.ZEL.~" + BackupDateToday() + "~", "bob.sync", "zelta.INI"}));
    EXPECT_EQ(Bytes(ann + "ann.ZEL"), saved) << "Ann's file untouched";
    EXPECT_EQ(Names(Root), (std::set<std::string>{"usr", "ann", "bob"})) << "nothing written beside the folders";

    // Ann again: proposed from her own settings, her file loaded.
    {
        tk::ScriptedUi ui;
        std::string proposed;
        TypeUser(ui, "Ann", &proposed);
        int x = -1;
        SetZeltaLoopHook([&x](TMainWin& main) {
            x = UserData.Prefs.WinPos[twAddress].Left;
            main.Exit1Click();
        });
        ASSERT_EQ(Start("ann"), 0);
        EXPECT_EQ(proposed, "Ann");
        EXPECT_EQ(x, 123);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    EXPECT_EQ(Names(Data), installed) << "nothing added to the installation";
    EXPECT_EQ(Bytes(Data + "zelta.INI"), tmpl) << "the template as installed";
}

// A folder of its own (--dir, as ./run.sh gives) keeps everything together as before.
TEST_F(Installed, AWritableDirFolderHoldsEverythingAsBefore) {
    std::string own = Root + "/own/";
    fs::create_directories(own);
    for (const char* f : {"zelta.bmp", "img01.bmp", "img02.bmp", "zelta.INI", "images.BMP"})
        fs::copy_file(Data + f, own + f);
    RunTool("chmod", {"u+w", QString::fromStdString(own + "zelta.INI")});
    tk::ScriptedUi ui;
    TypeUser(ui, "carol");
    ui.Messages.Answer(tk::mrYes);
    SetZeltaLoopHook([](TMainWin& main) {
        main.NextImage1Click();
        main.Exit1Click();
    });
    ASSERT_EQ(Start("carol", {"--dir", own}), 0);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_TRUE(tk::FileExists(own + "carol.ZEL"));
    EXPECT_EQ(ModeOf(own + "carol.ZEL"), 0600u);
    EXPECT_EQ(tk::IniFile(own + "zelta.INI").ReadString("Desktop", "User_Name", ""), "Carol");
    EXPECT_EQ(Bytes(own + "zelta.bmp"), Bytes(own + "img02.bmp"));
    EXPECT_FALSE(fs::exists(Root + "/carol")) << "no data folder";
}

// The installed executable itself, started as from the menu (no arguments): it finds
// the installation, makes the private data folder with the settings copy, and a
// signal while it asks for the user ends it with 0 and nothing else written. Its
// single-instance socket, in the shared temporary folder, is private.
TEST_F(Installed, TheInstalledExecutableStartsAndEnds) {
    unsigned socketMode = 0;
    auto [rc, out] = StartAndEnd(Prefix + "/bin/zelta", Root + "/dave", &socketMode);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(socketMode & 077, 0u) << std::oct << socketMode << ": the single-instance socket is the user's alone";
    const std::string settings = DataFolder("dave") + "zelta.INI";
    EXPECT_EQ(ModeOf(DataFolder("dave")), 0700u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    EXPECT_EQ(Bytes(settings), Bytes(Data + "zelta.INI")) << "the template, nothing more";
    EXPECT_EQ(Names(DataFolder("dave")), std::set<std::string>{"zelta.INI"});
}

// The Debian package from the same rules: the files under /usr, a dependency on the
// package of every library the executable needs and on the fonts, and the unpacked
// tree starts like the installed one.
TEST(DebianPackage, FilesDependenciesAndAStart) {
    std::string tmpl = (fs::temp_directory_path() / "zelta-deb-XXXXXX").string();
    const std::string root = ::mkdtemp(tmpl.data());
    struct Cleanup {
        std::string Dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(Dir, ec);
        }
    } cleanup{root};
    ::setenv("ZELTA_PHOTO_WIDTH", "384", 1);
    auto [rc, out] = RunTool("cpack", {"-G", "DEB", "--config", ZELTA_BUILD_DIR "/CPackConfig.cmake", "-B",
                                       QString::fromStdString(root)});
    ASSERT_EQ(rc, 0) << out;
    std::string deb;
    for (const std::string& n : Names(root))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".deb") deb = root + "/" + n;
    ASSERT_FALSE(deb.empty()) << out;

    auto [lrc, listing] = RunTool("dpkg-deb", {"-c", QString::fromStdString(deb)});
    ASSERT_EQ(lrc, 0) << listing;
    for (const char* f : {"./usr/bin/zelta", "./usr/share/zelta/zelta.bmp", "./usr/share/zelta/img53.bmp",
                          "./usr/share/zelta/images.BMP", "./usr/share/zelta/zelta.INI",
                          "./usr/share/applications/" ZELTA_APP_ID ".desktop",
                          "./usr/share/metainfo/" ZELTA_APP_ID ".metainfo.xml",
                          "./usr/share/icons/hicolor/48x48/apps/zelta.png"})
        EXPECT_NE(listing.find(std::string(f) + "\n"), std::string::npos) << f;

    auto [frc, dependsText] = RunTool("dpkg-deb", {"-f", QString::fromStdString(deb), "Depends"});
    ASSERT_EQ(frc, 0) << dependsText;
    const std::string depends = dependsText; // a lambda may not capture a structured binding in every compiler
    auto depended = [&depends](const std::string& pkg) {
        for (size_t at = depends.find(pkg); at != std::string::npos; at = depends.find(pkg, at + 1)) {
            bool startOk = at == 0 || depends[at - 1] == ' ' || depends[at - 1] == ',';
            char after = at + pkg.size() < depends.size() ? depends[at + pkg.size()] : '\n';
            if (startOk && (after == ' ' || after == ',' || after == '\n')) return true;
        }
        return false;
    };
    EXPECT_TRUE(depended("fonts-liberation2")) << depends;
    // Every shared library the executable names, by the package that holds it here.
    const std::string exe = root + "/tree/usr/bin/zelta";
    auto [xrc, xout] = RunTool("dpkg-deb", {"-x", QString::fromStdString(deb), QString::fromStdString(root + "/tree")});
    ASSERT_EQ(xrc, 0) << xout;
    auto [rrc, dynamic] = RunTool("readelf", {"-d", QString::fromStdString(exe)});
    ASSERT_EQ(rrc, 0) << dynamic;
    auto [drc, resolved] = RunTool("ldd", {QString::fromStdString(exe)});
    ASSERT_EQ(drc, 0) << resolved;
    int libraries = 0;
    for (size_t at = dynamic.find("Shared library: ["); at != std::string::npos;
         at = dynamic.find("Shared library: [", at + 1)) {
        size_t from = at + 17, to = dynamic.find(']', from);
        std::string lib = dynamic.substr(from, to - from);
        // Where the loader finds it: "\tlibm.so.6 => /lib/x86_64-linux-gnu/libm.so.6 (0x...)".
        size_t line = resolved.find("\t" + lib + " => ");
        ASSERT_NE(line, std::string::npos) << lib << " not found:\n" << resolved;
        size_t pathAt = line + lib.size() + 5;
        std::string path = resolved.substr(pathAt, resolved.find(' ', pathAt) - pathAt);
        auto [src, owner] = RunTool("dpkg", {"-S", QString::fromStdString(path)});
        if (src != 0)
            std::tie(src, owner) = RunTool("dpkg", {"-S", QString::fromStdString(fs::canonical(path).string())});
        ASSERT_EQ(src, 0) << lib << " at " << path << ": " << owner;
        std::string pkg = owner.substr(0, owner.find_first_of(":,"));
        EXPECT_TRUE(depended(pkg)) << lib << " is in " << pkg << ", not among: " << depends;
        ++libraries;
    }
    EXPECT_GE(libraries, 5) << "Qt's libraries and the C++ run time";

    // The unpacked tree starts as installed: it finds its data beside it.
    unsigned socketMode = 0;
    auto [erc, eout] = StartAndEnd(exe, root + "/erin", &socketMode);
    EXPECT_EQ(erc, 0) << eout;
    EXPECT_EQ(ModeOf(root + "/erin/zelta/zelta.INI"), 0600u);
}
