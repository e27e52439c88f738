// TMainForm: the menu items and buttons run the registry's commands (editor/Commands.h), the window
// does the parts of them only a window can (WindowCommands), the menus show the commands' state and
// the live bindings, and every key goes through the one key dispatch.
#include "ui/MainForm.h"

#include "config/KeyDispatch.h"
#include "ui/CommandBinding.h"
#include "ui/HelpForm.h"
#include "ui/InfoForms.h"
#include "ui/MeshCommands.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace karst {

int TMainForm::RunCommand(CommandId id) {
    // The skin editor's commands run in its window's dispatch, so its widgets follow.
    if (skinEdit_ && CommandFor(id).Row().Category == kCategorySkin) return skinEdit_->RunCommand(id);
    CommandResult result = CommandResult::NothingToDo;
    Dispatch([&] { result = karst::RunCommand(editor_, id); });
    return Ran(result);
}

QAction* TMainForm::CommandItem(QMenu* menu, CommandId id, bool checkable) {
    const Command& c = CommandFor(id);
    const std::string caption(c.ShownCaption());
    return Item(menu, caption.c_str(), c.Row().Component.c_str(), c.IsEnabled(editor_), checkable,
                c.IsChecked(editor_));
}

void TMainForm::ConnectCommands() {
    for (const Command& c : Commands()) {
        const karst::Action& row = c.Row();
        // The main window shows "Main" and the two reference-model rows without a category.
        if (row.Category == kCategorySkin || row.Component.empty()) continue;
        const CommandId id = c.Id;
        if (row.Effect == CommandEffect::MenuItem) {
            if (QAction* a = Action(row.Component))
                connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        } else if (auto* b = qobject_cast<QAbstractButton*>(Control(row.Component))) {
            connect(b, &QAbstractButton::clicked, this, [this, id] { RunCommand(id); });
        }
    }
}

void TMainForm::ShowCommandStates() {
    for (const Command& c : Commands()) {
        const karst::Action& row = c.Row();
        if (row.Effect != CommandEffect::MenuItem || row.Category == kCategorySkin) continue;
        QAction* a = Action(row.Component);
        if (!a) continue;
        if (c.Checked && a->isCheckable() && a->isChecked() != c.IsChecked(editor_))
            a->setChecked(c.IsChecked(editor_));
        // Items whose command says when it is enabled follow it (the undo items follow their lists).
        if (c.Enabled && a->isEnabled() != c.IsEnabled(editor_)) a->setEnabled(c.IsEnabled(editor_));
    }
}

// ---- WindowCommands --------------------------------------------------------------------------------

void TMainForm::ShowSkinEditor() {
    skinEdit_->show();
    skinEdit_->raise();
}

void TMainForm::ShowSkinPainter() {
    painterForm_->show();
    painterForm_->raise();
    painterForm_->activateWindow();
}

void TMainForm::ShowModelProperties() {
    modelProp_->show();
    modelProp_->raise();
}

void TMainForm::ShowMemo() {
    memo_->show();
    memo_->raise();
}

void TMainForm::AppendMemo(const std::vector<std::string>& lines) {
    ShowMemo();
    for (const std::string& line : lines)
        memo_->Memo->appendPlainText(QString::fromStdString(line));
}

void TMainForm::ShowSettings() {
    ConfigureClick();
}

void TMainForm::ShowHelpContents() {
    help_->ShowContents();
}

void TMainForm::ShowHelpKeywordSearch() {
    help_->ShowKeywordSearch();
}

void TMainForm::ShowAbout() {
    about_->exec();
}

void TMainForm::CloseMainWindow() {
    close();
}

MeshCommandView& TMainForm::MeshView() {
    InstallMeshCommands(*this);
    return *FindMeshCommandView(*this);
}

int TMainForm::RunSkinCommand(const karst::Action& command) {
    return skinEdit_ ? skinEdit_->RunWindowPart(command) : 0;
}

// ---- Bindings and keys -------------------------------------------------------------------------------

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
    RunCommand(command->Id);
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
        if (out.Command) karst::RunCommand(editor_, out.Command->Id);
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
