#pragma once
// A window test that opens a model in a main window of its own: a program directory of the test's
// own, a scripted host, and Open(model), which saves the model as a KST file there, shows the window
// and opens the file through File > Open, leaving no message or dialog request behind.
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "editor/Resources.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "ui/MainForm.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace karst::uitest {

class ModelWindowTest : public ::testing::Test {
  protected:
    explicit ModelWindowTest(std::string kind) : kind_(std::move(kind)) {}

    void SetUp() override {
        TheApp();
        dir = ProgramDirectory(kind_);
        host.programDirectory = dir.string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<TMainForm> Open(const TCompleteModel& m) {
        const std::string path = (dir / "model.kst").string();
        EXPECT_TRUE(SaveNative(m, path).Ok());
        auto form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        EXPECT_TRUE(form->FormShow());
        Pump();
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        host.messages.clear();
        host.dialogRequests.clear();
        return form;
    }

    std::filesystem::path dir;
    ScriptedHost host;
    Resources resources{host};

  private:
    std::string kind_;
};

} // namespace karst::uitest
