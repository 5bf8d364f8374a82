#pragma once
// The whole program run in-process on a fresh installation written by the
// installation tool. The identification dialog at start is answered by the
// scripted user (who also agrees to register a new one); once the main loop runs
// the script is gone, so that every window runs its real modal loop and the
// message boxes are real. However the steps end, the run ends after 30 s.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../app/TempDir.h"
#include "Installation.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "main/MainWindow.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ScriptedUi.h"

class ProgramRun : public ::testing::Test {
protected:
    // area names the instance (tests of several areas may run side by side).
    explicit ProgramRun(std::string area, const char* photos = "1,2,3") : Area(std::move(area)), Photos(photos) {}
    void SetUp() override {
        if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
        const std::string failed = WriteInstallation(dir.Dir, Photos);
        ASSERT_TRUE(failed.empty()) << failed;
        Key = "zelta-" + Area + "-test-" + std::to_string(::getpid());
        SetZeltaInstanceKey(Key);
        SetZeltaExePath(dir.Path("zelta"));
        Argv = {const_cast<char*>("zelta"), const_cast<char*>("--dir"), dir.Dir.data(), nullptr};
        Previous = tk::MessageUi();
    }
    void TearDown() override {
        tk::SetMessageUi(Previous);
        SetZeltaLoopHook({});
        SetZeltaExePath({});
        QApplication::processEvents();
    }
    int Run(const std::string& user, bool newUser, std::function<void(TMainWin&)> inLoop) {
        std::optional<tk::ScriptedUi> ui(std::in_place);
        ui->ExpectModal([user](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            d.UserId->SetText(user);
            d.OKBtn->Click();
            return d.ModalResult();
        });
        if (newUser) ui->Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([&](TMainWin& main) {
            EXPECT_TRUE(ui->Clean()) << ui->Problems();
            ui.reset();
            tk::SetMessageUi(&Boxes);
            QTimer::singleShot(30000, &main, [&main] { main.Exit1Click(); });
            inLoop(main);
        });
        return RunZelta(3, Argv.data());
    }

    TempProgramDir dir;
    std::string Key; // the running instance's name
    std::vector<char*> Argv;

private:
    std::string Area;
    const char* Photos;
    tk::QtMessageUi Boxes;
    tk::IMessageUi* Previous = nullptr;
};
