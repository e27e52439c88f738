/*
 * Builds seven modal dialogs for renaming, adding, deleting, moving and pasting frames and for
 * saving a camera, as thin Qt views over core form objects that hold the values. The constructors
 * create the widgets and connect user signals to callbacks that write into the form; the
 * MirrorForm methods copy the form's state back into the widgets. Change links the two directions:
 * it runs an edit, then Refresh, while mirroring_ stops signals raised by the copying from
 * counting as new edits. form_ and ShownBy may be null when a signal arrives, so the handlers here
 * test them first. Widgets are owned by their Qt parents, and a row's widgets must be created
 * before they are placed in a grid.
 */
#include "ui/FrameForms.h"

#include "editor/Frames.h"
#include "ui/UpDown.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

namespace {

// A small button ("+", "...") as wide as `narrowest` at the usual font, wider where a larger font
// needs the room for its text and the style's margins.
void FitSmallButton(QPushButton* b, int narrowest) {
    // The style is asked how much of a button `narrowest` wide is left for its contents; the rest
    // is frame. If 18 of 24 pixels are left, frame is 6, and a text 10 wide with a style margin of
    // 4 needs 20, so the button stays 24. A text 20 wide needs 30 and gets it.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.rect = QRect(0, 0, narrowest, b->sizeHint().height());
    QStyle* style = b->style();
    const int frame = narrowest - style->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    const int need = b->fontMetrics().horizontalAdvance(b->text()) +
                     style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) + frame;
    b->setFixedWidth(std::max(narrowest, need));
}

// fromStdString reads the bytes as UTF-8, the counterpart of the toStdString calls in the edit
// handlers.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Skips equal text because QLineEdit::setText moves the cursor to the end and drops the selection
// and undo history. Refresh follows most key presses, so without the test a user typing in the
// middle of a text would lose their place after each character.
void SetText(QLineEdit* e, const std::string& text) {
    if (e->text() != Q(text)) e->setText(Q(text));
}

void SetText(QLabel* l, const std::string& text) {
    if (l->text() != Q(text)) l->setText(Q(text));
}

// A read-only edit, unlike a label, still lets the user select and copy the text and scroll
// through a long one.
QLineEdit* ReadOnly(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// setMaxLength also cuts text set by the program, so a longer name coming from a form would be
// shown shortened. The limit counts QString's UTF-16 units, not the bytes of the std::string
// handed to the form.
QLineEdit* NameEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(kFrameNameChars);
    return e;
}

} // namespace

// ---- Shared parts --------------------------------------------------------------------------------

NumberWidgets MakeNumberEdit(QWidget* parent, const QString& edit, const QString& upDown, int maxWidth) {
    // Both widgets get `parent` but no place in a layout; the caller has to add them. The returned
    // struct merely points at them, as `parent` owns them.
    NumberWidgets w;
    w.Edit = new QLineEdit(parent);
    w.Edit->setObjectName(edit);
    w.Edit->setMaximumWidth(maxWidth);
    w.UpDown = new TUpDown(upDown, parent);
    w.UpDown->SetBuddy(w.Edit);
    return w;
}

// Text and position are passed separately since they may differ for a while: the text can be half
// typed when the position still holds the last number.
void MirrorNumber(QLineEdit* edit, TUpDown* upDown, const std::string& text, const UpDownState& state) {
    SetText(edit, text);
    upDown->SetState(state.Min, state.Max, state.Position);
}

// ---- The base -----------------------------------------------------------------------------------

TCoreFormDialog::TCoreFormDialog(const char* formName, const char* caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(caption));
    setModal(true);
}

// To be called once, at the end of a constructor: it installs the dialog's own layout, and a
// widget can have just one. Ok and Cancel do nothing but close the dialog with a result, because
// the edits have already been written to the form as they were made.
void TCoreFormDialog::FinishLayout(QWidget* content) {
    auto* col = new QVBoxLayout(this);
    col->addWidget(content);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBut"));
    // Enter presses this button from an edit. The other push buttons turn autoDefault off, since
    // in a dialog a focused autoDefault button would take over Enter.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBut"));
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The way in for user edits. One edit may alter several fields of the form, so the whole dialog is
// mirrored afterwards instead of the one widget that was touched.
void TCoreFormDialog::Change(const std::function<void()>& change) {
    // A signal raised by a widget while Mirror fills it must not be written back to a form that is
    // still being read. textEdited and clicked come from the user alone, but other signals need
    // not.
    if (mirroring_) return;
    change();
    Refresh();
}

void TCoreFormDialog::Refresh() {
    // The earlier value is restored, not plain false, so that a nested Refresh leaves the flag set
    // for the outer one that is still copying.
    const bool was = mirroring_;
    mirroring_ = true;
    Mirror();
    mirroring_ = was;
}

bool TCoreFormDialog::Exec() {
    // The dialogs are reused, so the widgets still hold what they showed last time until they are
    // mirrored again. exec then blocks until the dialog closes; Cancel and the close box both give
    // false.
    Refresh();
    return exec() == QDialog::Accepted;
}

// `control` and `model` are functions rather than pointers because the rows are built in the
// constructor, before there is a form to point into; they are asked again at each signal. The name
// is a prefix: "FromNum" gives FromNumEdit, FromNumUpDown, FromNumName and FromNumChoose.
// PlaceFrameRows puts the widgets into a grid.
FrameRowWidgets TCoreFormDialog::AddFrameRow(QWidget* parent, const QString& name,
                                             const std::function<FrameNumberControl*()>& control,
                                             const std::function<const TCompleteModel*()>& model) {
    FrameRowWidgets row;
    const NumberWidgets number =
        MakeNumberEdit(parent, name + QStringLiteral("Edit"), name + QStringLiteral("UpDown"), 48);
    row.Edit = number.Edit;
    row.UpDown = number.UpDown;
    row.Name = ReadOnly(parent, name + QStringLiteral("Name"));
    row.Choose = new QPushButton(QStringLiteral("Choose..."), parent);
    row.Choose->setObjectName(name + QStringLiteral("Choose"));
    row.Choose->setAutoDefault(false);
    // The lambdas copy both functions, since the parameters are references that may be gone once
    // this method returns. The inner lambda can capture by reference because Change runs it before
    // returning.
    connect(row.Edit, &QLineEdit::textEdited, this, [this, control, model](const QString& text) {
        Change([&] {
            if (FrameNumberControl* c = control(); c && model()) c->TextChanged(*model(), text.toStdString());
        });
    });
    // The edit shows the position again when the user leaves it.
    connect(row.Edit, &QLineEdit::editingFinished, this, [this, control, model] {
        // Setting the control to its own position replaces an unfinished text. editingFinished
        // comes on Enter as well as on loss of focus, so on Enter the number is settled before the
        // default button closes the dialog.
        Change([&] {
            if (FrameNumberControl* c = control(); c && model()) c->Set(*model(), c->Position());
        });
    });
    connect(row.UpDown, &TUpDown::Clicked, this, [this, control, model](int step) {
        Change([&] {
            if (FrameNumberControl* c = control(); c && model()) c->Step(*model(), step);
        });
    });
    // Choosing needs the host that shows the dialog as well as a form and a model. If one of them
    // is null the click changes nothing, though the Refresh in Change still runs.
    connect(row.Choose, &QPushButton::clicked, this, [this, control, model] {
        Change([&] {
            if (FrameNumberControl* c = control(); c && model() && ShownBy) c->Choose(*ShownBy, *model());
        });
    });
    return row;
}

// Fills columns 0 to 4 and returns the first free row, where the caller goes on: two rows give 2,
// three give 3. The row structs must already have been filled by AddFrameRow, because their widget
// pointers are used here.
int TCoreFormDialog::PlaceFrameRows(QGridLayout* grid, QWidget* parent,
                                    std::initializer_list<std::pair<const char*, const FrameRowWidgets*>> rows) {
    int r = 0;
    for (const auto& [label, row] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), parent), r, 0);
        grid->addWidget(row->Edit, r, 1);
        grid->addWidget(row->UpDown, r, 2);
        grid->addWidget(row->Name, r, 3);
        grid->addWidget(row->Choose, r, 4);
        ++r;
    }
    return r;
}

// May run after every key press, so it relies on SetText leaving an unchanged edit alone to keep
// the cursor where it is.
void TCoreFormDialog::MirrorRow(const FrameRowWidgets& row, const FrameNumberControl& control) {
    // While typing the control holds the typed text, so the edit is left as it is.
    MirrorNumber(row.Edit, row.UpDown, control.Text, control.UpDown);
    SetText(row.Name, control.Name);
}

// Creates and connects the blend widgets but places none of them, as the two paste dialogs arrange
// them differently. The object names are fixed, so a second blend row in the same dialog would
// make lookups by name ambiguous.
void TCoreFormDialog::AddBlendRow(QWidget* parent, BlendWidgets& widgets,
                                  const std::function<BlendControls*()>& blend) {
    widgets.Label = new QLabel(QStringLiteral("Blend Factor(0 = none, 100 = Replace):"), parent);
    const NumberWidgets number =
        MakeNumberEdit(parent, QStringLiteral("BlendEdit"), QStringLiteral("BlendUpDown"), 40);
    widgets.BlendEdit = number.Edit;
    widgets.BlendUpDown = number.UpDown;
    widgets.AlignCheck = new QCheckBox(QStringLiteral("Align to Currently Selected Face"), parent);
    widgets.AlignCheck->setObjectName(QStringLiteral("AlignCheck"));
    widgets.AlignCheck->setToolTip(QStringLiteral("Not Implemented"));
    connect(widgets.BlendUpDown, &TUpDown::Clicked, this, [this, blend](int step) {
        Change([&] {
            if (BlendControls* b = blend()) b->StepBlend(step);
        });
    });
    connect(widgets.BlendEdit, &QLineEdit::textEdited, this, [this, blend](const QString& text) {
        Change([&] {
            if (BlendControls* b = blend()) b->TextChanged(text.toStdString());
        });
    });
    // The edit shows the factor again when the user leaves it.
    connect(widgets.BlendEdit, &QLineEdit::editingFinished, this, [this, blend] {
        Change([&] {
            if (BlendControls* b = blend()) b->ShowPosition();
        });
    });
}

void TCoreFormDialog::MirrorBlend(const BlendWidgets& widgets, const BlendControls& blend) {
    MirrorNumber(widgets.BlendEdit, widgets.BlendUpDown, blend.BlendEdit, blend.BlendUpDown);
    widgets.AlignCheck->setChecked(blend.AlignCheck);
    widgets.AlignCheck->setEnabled(blend.AlignEnabled);
}

// ---- Rename Frame -------------------------------------------------------------------------------

TRenameFrameForm::TRenameFrameForm(QWidget* parent) : TFormDialog("RenameFrameForm", "Rename Frame", parent) {
    auto* content = new QWidget(this);
    auto* g = new QGridLayout(content);
    FrameLabel = new QLabel(content);
    FrameLabel->setObjectName(QStringLiteral("FrameLabel"));
    OldName = ReadOnly(content, QStringLiteral("OldName"));
    NewName = NameEdit(content, QStringLiteral("NewName"));
    g->addWidget(new QLabel(QStringLiteral("Frame:"), content), 0, 0);
    g->addWidget(FrameLabel, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Old Name:"), content), 1, 0);
    g->addWidget(OldName, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("New Name:"), content), 2, 0);
    g->addWidget(NewName, 2, 1);
    FinishLayout(content);
    // The typed name goes to the form at once, so Ok has nothing left to collect.
    OnTextEdited(NewName, [](RenameFrameForm& f, const std::string& text) { f.SetNewName(text); });
}

// While the user types, form and edit normally agree and NewName is left alone. If SetNewName
// stored something other than what was typed, the edit is overwritten with the form's version.
void TRenameFrameForm::MirrorForm(const RenameFrameForm& form) {
    SetText(FrameLabel, form.FrameLabel);
    SetText(OldName, form.OldName);
    SetText(NewName, form.NewName);
}

// With the old text selected, the first key typed replaces it. The name has to be in the edit
// before this runs, because a later setText with a different text would drop the selection.
void TRenameFrameForm::BeforeShow() {
    NewName->selectAll();
    NewName->setFocus();
}

// ---- Add New Frame ------------------------------------------------------------------------------

TAddFrameForm::TAddFrameForm(QWidget* parent) : TFormDialog("AddFrameForm", "Add New Frame", parent) {
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    BeforeFirstRadio = new QRadioButton(QStringLiteral("Before First Frame"), content);
    BeforeFirstRadio->setObjectName(QStringLiteral("BeforeFirstRadio"));
    AfterFinalRadio = new QRadioButton(QStringLiteral("After Final Frame"), content);
    AfterFinalRadio->setObjectName(QStringLiteral("AfterFinalRadio"));
    AfterFrameRadio = new QRadioButton(QStringLiteral("After Frame:"), content);
    AfterFrameRadio->setObjectName(QStringLiteral("AfterFrameRadio"));
    col->addWidget(BeforeFirstRadio);
    col->addWidget(AfterFinalRadio);
    col->addWidget(AfterFrameRadio);
    // The controls for "After Frame:" share this parent so that a single setEnabled in MirrorForm
    // turns them all on or off. The left margin of 16 indents them under their radio button.
    Panel = new QWidget(content);
    Panel->setObjectName(QStringLiteral("AfterFramePanel"));
    auto* h = new QHBoxLayout(Panel);
    h->setContentsMargins(16, 0, 0, 0);
    AfterFrameNo = new QLabel(Panel);
    AfterFrameNo->setObjectName(QStringLiteral("AfterFrameNo"));
    FrameName = new QLabel(Panel);
    FrameName->setObjectName(QStringLiteral("FrameName"));
    Up = new QPushButton(QStringLiteral("+"), Panel);
    Up->setObjectName(QStringLiteral("Up"));
    Down = new QPushButton(QStringLiteral("-"), Panel);
    Down->setObjectName(QStringLiteral("Down"));
    Choose = new QPushButton(QStringLiteral("Choose..."), Panel);
    Choose->setObjectName(QStringLiteral("ChooseBut"));
    for (QPushButton* b : {Up, Down, Choose}) {
        // Clicking these must not make them the button that Enter presses. Choose keeps its
        // natural width, while "+" and "-" would otherwise get the style's much wider usual
        // minimum.
        b->setAutoDefault(false);
        if (b != Choose) FitSmallButton(b, 24);
    }
    h->addWidget(AfterFrameNo);
    h->addWidget(FrameName, 1);
    h->addWidget(Up);
    h->addWidget(Down);
    h->addWidget(Choose);
    col->addWidget(Panel);
    auto* g = new QGridLayout;
    NewFrame = new QLabel(content);
    NewFrame->setObjectName(QStringLiteral("NewFrame"));
    NewName = NameEdit(content, QStringLiteral("NewName"));
    g->addWidget(new QLabel(QStringLiteral("New Frame:"), content), 0, 0);
    g->addWidget(NewFrame, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("New Name:"), content), 1, 0);
    g->addWidget(NewName, 1, 1);
    col->addLayout(g);
    FinishLayout(content);

    // clicked is used rather than toggled: toggled would also fire when MirrorForm sets the
    // buttons, and a second time for the button that loses its check.
    OnForm(BeforeFirstRadio, &QRadioButton::clicked, [](AddFrameForm& f) { f.BeforeFirstRadioClick(); });
    OnForm(AfterFinalRadio, &QRadioButton::clicked, [](AddFrameForm& f) { f.AfterFinalRadioClick(); });
    OnForm(AfterFrameRadio, &QRadioButton::clicked, [](AddFrameForm& f) { f.AfterFrameRadioClick(); });
    OnForm(Up, &QPushButton::clicked, [](AddFrameForm& f) { f.UpClick(); });
    OnForm(Down, &QPushButton::clicked, [](AddFrameForm& f) { f.DownClick(); });
    OnForm(Choose, &QPushButton::clicked, [this](AddFrameForm& f) {
        if (ShownBy) f.ChooseClick(*ShownBy);
    });
    OnTextEdited(NewName, [](AddFrameForm& f, const std::string& text) { f.SetNewName(text); });
}

void TAddFrameForm::MirrorForm(const AddFrameForm& form) {
    // The three buttons share a parent, so Qt keeps them exclusive and ignores setChecked(false)
    // on the checked one. Going from BeforeFirst to AfterFinal, the first call therefore has no
    // effect; the second checks AfterFinalRadio and thereby clears BeforeFirstRadio.
    BeforeFirstRadio->setChecked(form.Choice == AddFrameForm::Where::BeforeFirst);
    AfterFinalRadio->setChecked(form.Choice == AddFrameForm::Where::AfterFinal);
    AfterFrameRadio->setChecked(form.Choice == AddFrameForm::Where::AfterFrame);
    Panel->setEnabled(form.PanelEnabled);
    SetText(AfterFrameNo, form.AfterFrameNo);
    SetText(FrameName, form.FrameName);
    SetText(NewFrame, form.NewFrame);
    SetText(NewName, form.NewName);
}

// ---- Delete Frames, Move Frames -----------------------------------------------------------------

TDeleteFramesForm::TDeleteFramesForm(QWidget* parent) : TFormDialog("DeleteFramesForm", "Delete Frames", parent) {
    auto* content = new QWidget(this);
    auto* g = new QGridLayout(content);
    // Reads form_ when called, not now, so the rows follow whichever form the dialog is showing.
    // The return type is written out so that both branches give a const model pointer.
    auto model = [this]() -> const TCompleteModel* { return form_ ? form_->Model : nullptr; };
    From = AddFrameRow(
        content, QStringLiteral("FromNum"), [this] { return form_ ? &form_->From : nullptr; }, model);
    To = AddFrameRow(
        content, QStringLiteral("ToNum"), [this] { return form_ ? &form_->To : nullptr; }, model);
    // Takes the addresses of From and To, so both must have been assigned above.
    PlaceFrameRows(g, content, {{"From:", &From}, {"To:", &To}});
    FinishLayout(content);
}

void TDeleteFramesForm::MirrorForm(const DeleteFramesForm& form) {
    MirrorRow(From, form.From);
    MirrorRow(To, form.To);
}

TMoveFrameForm::TMoveFrameForm(QWidget* parent) : TFormDialog("MoveFrameForm", "Move Frames...", parent) {
    auto* content = new QWidget(this);
    auto* g = new QGridLayout(content);
    auto model = [this]() -> const TCompleteModel* { return form_ ? form_->Model : nullptr; };
    SrcBegin = AddFrameRow(
        content, QStringLiteral("SrcBegin"), [this] { return form_ ? &form_->SrcBegin : nullptr; }, model);
    SrcEnd = AddFrameRow(
        content, QStringLiteral("SrcEnd"), [this] { return form_ ? &form_->SrcEnd : nullptr; }, model);
    TargFrame = AddFrameRow(
        content, QStringLiteral("TargFrame"), [this] { return form_ ? &form_->TargFrame : nullptr; }, model);
    // Three rows go in, so r is 3 and the two radio buttons below share row 3, one under columns 1
    // and 2, the other under columns 3 and 4.
    const int r =
        PlaceFrameRows(g, content, {{"First Frame:", &SrcBegin}, {"Last Frame:", &SrcEnd}, {"Target:", &TargFrame}});
    // A line edit does not grow with its text, so room is reserved for a long target description,
    // measured in the edit's own font with wide letters standing in for the name. The extra 12
    // pixels allow for the edit's frame and margins.
    TargFrame.Name->setMinimumWidth(
        TargFrame.Name->fontMetrics().horizontalAdvance(QStringLiteral("at the end, after WWWWWWWWWWWWWWW")) +
        12);
    BeforeFrameRadio = new QRadioButton(QStringLiteral("Before Frame"), content);
    BeforeFrameRadio->setObjectName(QStringLiteral("BeforeFrameRadio"));
    AfterFrameRadio = new QRadioButton(QStringLiteral("After Frame"), content);
    AfterFrameRadio->setObjectName(QStringLiteral("AfterFrameRadio"));
    g->addWidget(BeforeFrameRadio, r, 1, 1, 2);
    g->addWidget(AfterFrameRadio, r, 3, 1, 2);
    FinishLayout(content);
    OnForm(BeforeFrameRadio, &QRadioButton::clicked, [](MoveFrameForm& f) { f.BeforeFrameRadioClick(); });
    OnForm(AfterFrameRadio, &QRadioButton::clicked, [](MoveFrameForm& f) { f.AfterFrameRadioClick(); });
}

void TMoveFrameForm::MirrorForm(const MoveFrameForm& form) {
    MirrorRow(SrcBegin, form.SrcBegin);
    MirrorRow(SrcEnd, form.SrcEnd);
    // This also writes the control's own name into the target's Name box, which the next SetText
    // replaces; in the other order the description of the destination would be lost.
    MirrorRow(TargFrame, form.TargFrame);
    // The target row names where the frames will go, not the frame at the target's number today.
    SetText(TargFrame.Name, form.TargetName());
    // One flag drives both buttons, so exactly one of them is asked to be checked.
    BeforeFrameRadio->setChecked(!form.AfterFrameRadio);
    AfterFrameRadio->setChecked(form.AfterFrameRadio);
}

// ---- How to Paste?, Paste to a Range --------------------------------------------------------------

TPasteTypeForm::TPasteTypeForm(QWidget* parent) : TFormDialog("PasteTypeForm", "How to Paste?", parent) {
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    // The radio buttons are children of this box, which makes them exclusive among themselves and
    // apart from any others in the dialog.
    OptionGroup = new QGroupBox(QStringLiteral("Do You Wish To:"), content);
    OptionGroup->setObjectName(QStringLiteral("OptionGroup"));
    auto* og = new QVBoxLayout(OptionGroup);
    ReplaceRadio = new QRadioButton(QStringLiteral("Replace the Vertices"), OptionGroup);
    ReplaceRadio->setObjectName(QStringLiteral("ReplaceRadio"));
    AppendRadio = new QRadioButton(QStringLiteral("Append the Vertices to the Model"), OptionGroup);
    AppendRadio->setObjectName(QStringLiteral("AppendRadio"));
    og->addWidget(ReplaceRadio);
    og->addWidget(AppendRadio);
    col->addWidget(OptionGroup);
    auto* row = new QHBoxLayout;
    // Has to come before the addWidget calls, since it creates the widgets that Blend points to.
    AddBlendRow(content, Blend, [this] { return form_ ? &form_->Blend : nullptr; });
    row->addWidget(Blend.Label);
    row->addWidget(Blend.BlendEdit);
    row->addWidget(Blend.BlendUpDown);
    col->addLayout(row);
    col->addWidget(Blend.AlignCheck);
    FinishLayout(content);
    OnForm(ReplaceRadio, &QRadioButton::clicked, [](PasteTypeForm& f) { f.Choice = PasteTypeForm::Option::Replace; });
    OnForm(AppendRadio, &QRadioButton::clicked, [](PasteTypeForm& f) { f.Choice = PasteTypeForm::Option::Append; });
}

void TPasteTypeForm::MirrorForm(const PasteTypeForm& form) {
    ReplaceRadio->setChecked(form.Choice == PasteTypeForm::Option::Replace);
    AppendRadio->setChecked(form.Choice == PasteTypeForm::Option::Append);
    MirrorBlend(Blend, form.Blend);
}

TPasteRangeForm::TPasteRangeForm(QWidget* parent) : TFormDialog("PasteRangeForm", "Paste to a Range", parent) {
    auto* content = new QWidget(this);
    auto* g = new QGridLayout(content);
    auto model = [this]() -> const TCompleteModel* { return form_ ? form_->Model : nullptr; };
    Start = AddFrameRow(
        content, QStringLiteral("Start"), [this] { return form_ ? &form_->Start : nullptr; }, model);
    End = AddFrameRow(
        content, QStringLiteral("End"), [this] { return form_ ? &form_->End : nullptr; }, model);
    // Two rows go in, so r is 2: the blend controls take row 2, with the label spanning the three
    // columns left of the Name column, and the check box spans all five columns of row 3.
    const int r = PlaceFrameRows(g, content, {{"Start Frame:", &Start}, {"End Frame:", &End}});
    AddBlendRow(content, Blend, [this] { return form_ ? &form_->Blend : nullptr; });
    g->addWidget(Blend.Label, r, 0, 1, 3);
    g->addWidget(Blend.BlendEdit, r, 3);
    g->addWidget(Blend.BlendUpDown, r, 4);
    g->addWidget(Blend.AlignCheck, r + 1, 0, 1, 5);
    FinishLayout(content);
}

void TPasteRangeForm::MirrorForm(const PasteRangeForm& form) {
    MirrorRow(Start, form.Start);
    MirrorRow(End, form.End);
    MirrorBlend(Blend, form.Blend);
}

// ---- TSaveCameraForm ----------------------------------------------------------------------------

TSaveCameraForm::TSaveCameraForm(QWidget* parent) : TFormDialog("SaveCameraForm", "SaveCameraForm", parent) {
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->addWidget(new QLabel(QStringLiteral("File Name :"), content));
    auto* fileRow = new QHBoxLayout;
    FileNameEdit = new QLineEdit(content);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    PickFileBut = new QPushButton(QStringLiteral("..."), content);
    PickFileBut->setObjectName(QStringLiteral("PickFileBut"));
    PickFileBut->setAutoDefault(false);
    FitSmallButton(PickFileBut, 28);
    fileRow->addWidget(FileNameEdit, 1);
    fileRow->addWidget(PickFileBut);
    col->addLayout(fileRow);

    auto* method = new QGroupBox(QStringLiteral("Rendering Method : "), content);
    auto* mg = new QGridLayout(method);
    // The position in this table is the value of SaveCameraForm::Method: the click handler casts
    // the index to the enum and MirrorForm compares against it. Reordering the rows, or adding one
    // in the middle, would select the wrong method. The last item says whether the button can be
    // chosen.
    const std::tuple<const char*, const char*, bool> methods[] = {
        {"WireframeRadio", "Wireframe", true},
        {"FlatRadio", "Flat", true},
        {"GouradRadio", "Gourad", true},
        {"TexturedRadio", "Textured", true},
        {"TextureGouradRadio", "Textured + Gourad", false},
        {"PhongRadio", "Phong", false},
        {"PhongTextureRadio", "Textured + Phong", false}};
    int i = 0;
    for (const auto& [name, caption, enabled] : methods) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), method);
        r->setObjectName(QString::fromUtf8(name));
        r->setEnabled(enabled);
        // Two to a row: index 3 lands in row 1, column 1, and the last, index 6, in row 3, column
        // 0. That leaves row 4 free for the Anti-Alias box.
        mg->addWidget(r, i / 2, i % 2);
        MethodRadios.push_back(r);
        // i is captured by value, so each button keeps its own index although the loop goes on
        // counting.
        connect(r, &QRadioButton::clicked, this, [this, i] {
            Change([&] {
                if (form_) form_->RenderingMethod = static_cast<SaveCameraForm::Method>(i);
            });
        });
        ++i;
    }
    AntiAliasCheck = new QCheckBox(QStringLiteral("Anti-Alias"), method);
    AntiAliasCheck->setObjectName(QStringLiteral("AntiAliasCheck"));
    AntiAliasCheck->setEnabled(false);
    mg->addWidget(AntiAliasCheck, 4, 0);
    col->addWidget(method);

    // Makes an edit with its up-down, stores both in the fields passed by reference, and connects
    // the edit to the given member function of the form. It must run for a field before that field
    // is put in a layout or into the upDowns table below.
    auto number = [this, content](const char* edit, const char* upDown, QLineEdit*& e, TUpDown*& u,
                                  void (SaveCameraForm::*changed)(const std::string&)) {
        const NumberWidgets w = MakeNumberEdit(content, QString::fromUtf8(edit), QString::fromUtf8(upDown), 56);
        e = w.Edit;
        u = w.UpDown;
        // Goes round Change on purpose: no Refresh follows a key press, so the guard against
        // mirroring and the null test are repeated here. The up-down catches up at the next
        // Refresh.
        connect(e, &QLineEdit::textEdited, this, [this, changed](const QString& text) {
            if (mirroring_ || !form_) return;
            (form_->*changed)(text.toStdString()); // the edit keeps what is typed until it is left
        });
        OnForm(e, &QLineEdit::editingFinished, [](SaveCameraForm& f) { f.ShowPositions(); });
    };
    auto* fpsRow = new QHBoxLayout;
    number("FPSEdit", "FRPUpDown", FPSEdit, FRPUpDown, &SaveCameraForm::FPSEditChange);
    fpsRow->addWidget(FPSEdit);
    fpsRow->addWidget(FRPUpDown);
    fpsRow->addWidget(new QLabel(QStringLiteral("Frames / Sec"), content));
    fpsRow->addStretch(1);
    col->addLayout(fpsRow);
    auto* output = new QGroupBox(QStringLiteral("Output : "), content);
    auto* og = new QGridLayout(output);
    number("WidthEdit", "WidthUpDown", WidthEdit, WidthUpDown, &SaveCameraForm::WidthEditChange);
    number("HeightEdit", "HeightUpDown", HeightEdit, HeightUpDown, &SaveCameraForm::HeightEditChange);
    og->addWidget(new QLabel(QStringLiteral("Width :"), output), 0, 0);
    og->addWidget(new QLabel(QStringLiteral("Height :"), output), 0, 2);
    // The edits and up-downs were made as children of `content`; adding them to this grid moves
    // them into the `output` box.
    og->addWidget(WidthEdit, 1, 0);
    og->addWidget(WidthUpDown, 1, 1);
    og->addWidget(HeightEdit, 1, 2);
    og->addWidget(HeightUpDown, 1, 3);
    col->addWidget(output);
    FinishLayout(content);
    // A starting size; the layout still enforces its own minimum when larger fonts need more room.
    resize(310, 285);

    // Pairs each up-down with its state in the form. The pointers are copied here, so the `number`
    // calls must come first.
    const std::tuple<TUpDown*, UpDownState SaveCameraForm::*> upDowns[] = {
        {FRPUpDown, &SaveCameraForm::FRPUpDown},
        {WidthUpDown, &SaveCameraForm::WidthUpDown},
        {HeightUpDown, &SaveCameraForm::HeightUpDown}};
    // The member is captured as `m = member` because C++17 does not let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [u, member] : upDowns)
        connect(u, &TUpDown::Clicked, this, [this, m = member](int step) {
            Change([&] {
                if (!form_) return;
                // With Position 30 and a step of 1, SetPosition gets 31; ShowPositions then brings
                // the form's texts in line, and the Refresh in Change carries text and position to
                // the widgets.
                UpDownState& s = form_->*m;
                s.SetPosition(s.Position + step);
                form_->ShowPositions();
            });
        });
    // Written straight to the form without a Refresh, since the edit already shows the text and no
    // other widget here displays it.
    connect(FileNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!mirroring_ && form_) form_->FileNameEdit = text.toStdString();
    });
    OnForm(PickFileBut, &QPushButton::clicked, [this](SaveCameraForm& f) {
        if (ShownBy) f.PickFileButClick(*ShownBy);
    });
}

void TSaveCameraForm::MirrorForm(const SaveCameraForm& form) {
    SetText(FileNameEdit, form.FileNameEdit);
    // The enum value is the index into MethodRadios, so value 3 checks the fourth button,
    // TexturedRadio. As the buttons are exclusive, checking the matching one clears the one chosen
    // before.
    for (std::size_t i = 0; i < MethodRadios.size(); ++i)
        MethodRadios[i]->setChecked(static_cast<std::size_t>(form.RenderingMethod) == i);
    AntiAliasCheck->setChecked(form.AntiAliasCheck);
    MirrorNumber(FPSEdit, FRPUpDown, form.FPSEdit, form.FRPUpDown);
    MirrorNumber(WidthEdit, WidthUpDown, form.WidthEdit, form.WidthUpDown);
    MirrorNumber(HeightEdit, HeightUpDown, form.HeightEdit, form.HeightUpDown);
}

// The pointers are dropped because `parent` owns the dialogs and deletes them with itself. It must
// not be null, or nothing would own them. Call this once per parent, or it will hold two dialogs
// under each object name.
void CreateFrameForms(QWidget* parent) {
    new TRenameFrameForm(parent);
    new TAddFrameForm(parent);
    new TDeleteFramesForm(parent);
    new TMoveFrameForm(parent);
    new TPasteTypeForm(parent);
    new TPasteRangeForm(parent);
    new TSaveCameraForm(parent);
}

} // namespace karst
