// TMainForm: the command table's rows run through the window's menu items and buttons, the menus
// show the live bindings, and every key goes through the one key dispatch.
#include "ui/MainForm.h"

#include "config/KeyDispatch.h"
#include "editor/SessionCommands.h"
#include "ui/CommandBinding.h"
#include "ui/InfoForms.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace karst {

namespace {

// Rows whose component mirrors session state the window does not own: the mode buttons, the axis
// and Object buttons, the effect range check box, the cycles over them, and the frame steps. Their
// session command is run, so the session stays the one source of that state.
bool RunsOnSession(const Action& a) {
    switch (a.Effect) {
    case CommandEffect::SetDownAndClick:
    case CommandEffect::ToggleDown:
    case CommandEffect::ToggleCheck:
    case CommandEffect::CycleSetDown:
    case CommandEffect::CycleClick:
    case CommandEffect::StepFrame:
        return WhatCommandNeeds(a.Id) == CommandNeeds::Session;
    default:
        return false;
    }
}

} // namespace

std::optional<int> TMainForm::RunSessionRow(const karst::Action& command) {
    if (!RunsOnSession(command)) return std::nullopt;
    std::optional<int> result;
    Dispatch([&] { result = RunSessionCommand(editor_, command.Id); });
    return result;
}

void TMainForm::BindCommands() {
    CommandComponents c;
    c.MenuItem = [this](const std::string& name) { return Action(name); };
    c.Control = [this](const std::string& name) { return Control(name); };
    c.Session = [this](const karst::Action& command) { return RunSessionRow(command); };
    // The main window serves "Main" and the two reference-model rows without a category.
    boundRows_ = BindWindowCommands(TheCommandTable(), {kCategoryMain, ""}, std::move(c));
}

void TMainForm::RefreshShortcuts() {
    RefreshAllShortcuts(editor_.Bindings, [this](const karst::Action& command, const std::string& text) {
        if (command.Category == kCategorySkin) {
            if (skinShortcuts_) skinShortcuts_(command, text);
            return;
        }
        ShowShortcutText(Action(std::string(command.MenuItem())), text);
    });
}

void TMainForm::SetSkinShortcutDisplay(std::function<void(const karst::Action&, const std::string&)> show) {
    skinShortcuts_ = std::move(show);
    RefreshShortcuts();
}

bool TMainForm::DispatchSkinKey(const KeyInput& key) {
    const karst::Action* command = SkinKeyCommand(key, editor_.Bindings);
    if (!command) return false;
    command->Run();
    return true;
}

bool TMainForm::EditHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this) return false;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(focus);
    return combo && combo->isEditable();
}

void TMainForm::FormKeyDown(const KeyInput& key) {
    const MainWindowKeyState state; // F9, the window's one fixed key, does not depend on it
    const MainKeyOutcome out = DispatchMainKey(key, editor_.Bindings, EditHasFocus(), state);
    if (out.Ignored) return;
    if (auto* l = qobject_cast<QLabel*>(Control("KeyLabel"))) l->setText(QString::number(key.Key));
    Dispatch([&] {
        if (out.Command) out.Command->Run();
        // The fixed keys see the window as the bound command left it. F9 is the window's; Enter
        // while creating vertices and Ctrl+F in face mode are the session's own keys, which it
        // handles with the cursor.
        if (FixedMainKeys(key, state).AppendMemoLine) AppendMemoCoordinates();
        editor_.FormKeyDown(key);
    });
}

void TMainForm::AppendMemoCoordinates() {
    const TCompleteModel& m = editor_.Doc.Main;
    const int frame = editor_.Doc.CurrentFrame;
    const std::string name = frame >= 0 && static_cast<std::size_t>(frame) < m.FrameNames.size()
                                 ? NameToString(m.FrameNames[static_cast<std::size_t>(frame)])
                                 : std::string();
    const std::string line = coordinateMemo_.Line(
        name, editor_.Readout.XLabel.Caption, editor_.Readout.YLabel.Caption, editor_.Readout.ZLabel.Caption);
    memo_->Memo->appendPlainText(QString::fromStdString(line));
}

} // namespace karst
