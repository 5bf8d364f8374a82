/*
 * Plays one sound file at a time and counts beeps. PlaySoundAsync gives up early on anything that
 * would leave it silent, then reuses the single effect that StopSound also acts on. Beep counts
 * even without a QApplication, and InstallBeep makes it the handler for the lower layers.
 */
#include "toolkit/ui/Sound.h"

#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#ifdef ZELTA_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace tk {
namespace {
int Beeps = 0;

#ifdef ZELTA_HAVE_MULTIMEDIA
QSoundEffect* Effect() {
    // One effect for the whole run: starting a new sound stops the one playing.
    static QSoundEffect* e = nullptr;
    if (!e && QCoreApplication::instance()) {
        // The application object owns the effect and deletes it at its own end.
        e = new QSoundEffect(QCoreApplication::instance());
        e->setLoopCount(1);
    }
    return e;
}
#endif
} // namespace

bool PlaySoundAsync(const std::string& path) {
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return false;
#ifdef ZELTA_HAVE_MULTIMEDIA
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    QSoundEffect* e = Effect();
    if (!e) return false;
    e->stop();
    // The default output is asked for on each call, so a device plugged in or chosen since the
    // last sound is used.
    e->setAudioDevice(QMediaDevices::defaultAudioOutput());
    e->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    e->play(); // loads and plays in the background
    return true;
#else
    return false;
#endif
}

void StopSound() {
#ifdef ZELTA_HAVE_MULTIMEDIA
    if (QCoreApplication::instance()) {
        if (QSoundEffect* e = Effect()) e->stop();
    }
#endif
}

void Beep() {
    ++Beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void InstallBeep() { SetBeepHandler(&Beep); }
int BeepCount() { return Beeps; }

} // namespace tk
