// The main window's frame commands, playback and camera output: the Edit menu's frame items, the
// frame dialogs, the "Camera" panel (Play Cam., interpolation, FPS, the play range), the 10 ms
// playback timer, the "Play Camera" items, the frame scroll bar and "Save Camera Animation...". The
// session decides (editor/FrameEditingPart.cpp, editor/PlaybackPart.cpp, editor/EditorPlayback.cpp);
// the window hands it the events and mirrors its state.
#include "ui/DragPanel.h"
#include "ui/FrameForms.h"
#include "ui/MainForm.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace karst {

void TMainForm::BuildCameraControls(TDragPanel* cam) {
    playBut_ = cam->AddButton(QStringLiteral("PlayBut"), QStringLiteral("Play Cam."), true, true);
    playBut_->setToolTip(QStringLiteral("Plays the Camera with the Specified Range"));
    controls_["PlayBut"] = playBut_;
    interpolationBut_ =
        cam->AddButton(QStringLiteral("InterpolationBut"), QStringLiteral("I"), true, true, false);
    controls_["InterpolationBut"] = interpolationBut_;

    // "FPS", "From" and "To": an edit with its up-down each.
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    struct Row {
        const char* label;
        const char* edit;
        const char* upDown;
        const char* hint;
        QLineEdit** editSlot;
        TUpDown** upDownSlot;
    };
    const Row rows[] = {
        {"FPS", "FrameRateEdit", "FrameRateUpDown", "Speed of the Camera Playing", &frameRateEdit_,
         &frameRateUpDown_},
        {"From", "MinAnimEdit", "MinAnimUpDown", "Start of Playing Range", &minAnimEdit_, &minAnimUpDown_},
        {"To", "MaxAnimEdit", "MaxAnimUpDown", "End of Playing Range", &maxAnimEdit_, &maxAnimUpDown_},
    };
    int r = 0;
    for (const Row& row : rows) {
        const auto [edit, upDown] =
            MakeNumberEdit(nullptr, QString::fromUtf8(row.edit), QString::fromUtf8(row.upDown), 40);
        edit->setText(QStringLiteral("0"));
        edit->setToolTip(QString::fromUtf8(row.hint));
        edit->installEventFilter(this);
        g->addWidget(new QLabel(QString::fromUtf8(row.label)), r, 0);
        g->addWidget(edit, r, 1);
        g->addWidget(upDown, r, 2);
        controls_[row.edit] = edit;
        controls_[row.upDown] = upDown;
        *row.editSlot = edit;
        *row.upDownSlot = upDown;
        ++r;
    }
    cam->AddWidget(grid);

    connect(frameRateEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Dispatch([&] { editor_.FrameRateEditChange(text.toStdString()); });
    });
    connect(frameRateUpDown_, &TUpDown::Clicked, this,
            [this](int step) { Dispatch([&] { editor_.FrameRateUpDownClick(step); }); });
    for (const bool first : {true, false}) {
        QLineEdit* edit = first ? minAnimEdit_ : maxAnimEdit_;
        TUpDown* upDown = first ? minAnimUpDown_ : maxAnimUpDown_;
        connect(edit, &QLineEdit::textEdited, this, [this, first, edit](const QString& text) {
            const bool emptied = text.isEmpty();
            Dispatch([&] {
                if (first)
                    editor_.MinAnimEditChange(text.toStdString());
                else
                    editor_.MaxAnimEditChange(text.toStdString());
            });
            // An emptied edit shows "0" wholly selected, so the next key typed replaces it.
            if (emptied) edit->selectAll();
        });
        connect(upDown, &TUpDown::Clicked, this, [this, first](int step) {
            Dispatch([&] {
                if (first)
                    editor_.MinAnimUpDownClick(step);
                else
                    editor_.MaxAnimUpDownClick(step);
            });
        });
        connect(upDown, &TUpDown::RightReleased, this, [this, first] {
            Dispatch([&] {
                if (first)
                    editor_.MinAnimUpDownMouseUp(MouseButton::Right);
                else
                    editor_.MaxAnimUpDownMouseUp(MouseButton::Right);
            });
        });
    }
}

void TMainForm::WireFrameCommands() {
    CreateFrameForms(this);
    // The frame commands of the Edit menu and the Play Camera items run the registry's commands.
    QAction* save = Action("SaveCameraAnimation");
    save->setEnabled(true);
    connect(save, &QAction::triggered, this,
            [this] { Dispatch([&] { editor_.SaveCameraAnimationClick(); }); });

    // The playback timer: 10 ms, running exactly while "Play Cam." is down. A tick draws and shows its
    // panes itself (ShowPanes); only the scroll bar follows it.
    playTimer_ = new QTimer(this);
    playTimer_->setObjectName(QStringLiteral("PlayTimer"));
    playTimer_->setInterval(kPlayTimerIntervalMs);
    connect(playTimer_, &QTimer::timeout, this, [this] { PlayTimerTimer(); });

    // Any scroll of TimeScroll jumps to that frame while playback is stopped (its handler is detached
    // while it runs).
    connect(timeScroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (mirroring_ || !editor_.Play.TimeScroll.ScrollHandlerAttached) return;
        Dispatch([&] { editor_.TimeScrollScroll(value); });
    });
    timeScroll_->setPageStep(editor_.Play.TimeScroll.LargeChange);
}

// Calls the session directly instead of through Dispatch, so a tick does not bring all the other
// widgets in step each time.
void TMainForm::PlayTimerTimer() {
    editor_.PlayTimerTimer();
    // The earlier value is restored instead of plain false, so a call made while mirroring is
    // already under way does not end it too soon.
    const bool was = mirroring_;
    mirroring_ = true;
    if (timeScroll_->value() != editor_.Play.TimeScroll.Position)
        timeScroll_->setValue(editor_.Play.TimeScroll.Position);
    mirroring_ = was;
    // The tick itself may have ended playback, in which case the timer has to stop here.
    SyncPlayTimer();
}

// Makes the timer match the session's Running state. It does nothing until WireFrameCommands has
// created the timer. An active timer is not started again, because QTimer::start begins the
// interval anew: calls arriving every 5 ms would keep a 10 ms timer from ever firing.
void TMainForm::SyncPlayTimer() {
    if (!playTimer_) return;
    const bool running = editor_.Play.Running();
    if (running && !playTimer_->isActive())
        playTimer_->start();
    else if (!running && playTimer_->isActive())
        playTimer_->stop();
}

void TMainForm::ApplyPlayback() {
    const PlaybackState& p = editor_.Play;
    if (playBut_ && playBut_->isChecked() != p.PlayBut()) playBut_->setChecked(p.PlayBut());
    if (interpolationBut_ && interpolationBut_->isChecked() != p.InterpolationBut)
        interpolationBut_->setChecked(p.InterpolationBut);
    const std::tuple<QLineEdit*, TUpDown*, const std::string*, const UpDownState*> numbers[] = {
        {frameRateEdit_, frameRateUpDown_, &p.FrameRateEdit, &p.FrameRateUpDown},
        {minAnimEdit_, minAnimUpDown_, &p.Range.MinAnimText, &p.Range.MinAnimUpDown},
        {maxAnimEdit_, maxAnimUpDown_, &p.Range.MaxAnimText, &p.Range.MaxAnimUpDown}};
    for (const auto& [edit, upDown, text, state] : numbers)
        if (edit) MirrorNumber(edit, upDown, *text, *state);
    const std::pair<const char*, bool> checks[] = {
        {"PlayCameraXY", p.PlayCameraXY}, {"PlayCameraZY", p.PlayCameraZY}, {"PlayCameraXZ", p.PlayCameraXZ}};
    for (const auto& [name, checked] : checks)
        if (QAction* a = Action(name); a && a->isChecked() != checked) a->setChecked(checked);
    const bool pasting = editor_.Clipboard.PasteEnabled;
    for (const char* name : {"PasteSelected", "PasteSelectedtoRange"})
        if (QAction* a = Action(name); a && a->isEnabled() != pasting) a->setEnabled(pasting);
    if (timeScroll_ && !editor_.Doc.Closing) {
        if (timeScroll_->maximum() != p.TimeScroll.Max) timeScroll_->setMaximum(p.TimeScroll.Max);
        if (timeScroll_->value() != p.TimeScroll.Position) timeScroll_->setValue(p.TimeScroll.Position);
    }
    SyncPlayTimer();
}

// Returns true when the event is used up and must not reach the edit, and false at once for
// objects other than the three camera edits. Only the two range edits have an exit handler; the
// frame rate edit shares just the key handling.
bool TMainForm::PlayRangeEditEvent(QObject* o, QEvent* e) {
    const bool rangeEdit = o == minAnimEdit_ || o == maxAnimEdit_;
    if (!rangeEdit && o != frameRateEdit_) return false;
    if (e->type() == QEvent::KeyPress) {
        // Enter and Escape leave the edit (its exit handler runs); letters are not taken.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape) {
            // Clearing the focus sends the edit a FocusOut whose reason is neither of the two
            // excluded below, so a range edit's exit handler runs from there and needs no call
            // here.
            static_cast<QWidget*>(o)->clearFocus();
            return true;
        }
        // A key whose text starts with a letter is swallowed; digits, signs and Backspace go on to
        // the edit.
        return !ke->text().isEmpty() && ke->text().at(0).isLetter();
    }
    // Switching to another window or opening a popup such as the context menu does not count as
    // leaving the edit, since the focus can return to it. The event still passes on, because the
    // edit needs it for its own focus handling.
    if (rangeEdit && e->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        Run(o == minAnimEdit_ ? &Editor::MinAnimEditExit : &Editor::MaxAnimEditExit);
    return false;
}

} // namespace karst
