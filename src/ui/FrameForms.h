#pragma once
// The windows of the frame dialogs ("Rename Frame", "Add New Frame", "Delete Frames", "Move
// Frames...", "How to Paste?", "Paste to a Range") and of TSaveCameraForm, over the core forms of
// editor/FrameDialogs.h and editor/CameraAnimation.h. Each is a child of the main window named after
// its form, so the Qt host hands it the form to show (ModalFormDialog). While shown it mirrors the
// form into its widgets, passes every widget change and button click to the form's handlers and
// mirrors the result; the form, kept by the editor, holds the values between uses. The parts they
// share (number edits with up-downs, frame rows, the blend row, OK and Cancel, the mirroring) are
// written once here and used by the main window's camera panel too.
#include "editor/CameraAnimation.h"
#include "editor/FrameDialogs.h"
#include "platform/qt/QtHost.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace karst {

class TUpDown;

// A number edit with its up-down (the up-down's buddy).
struct NumberWidgets {
    QLineEdit* Edit = nullptr;
    TUpDown* UpDown = nullptr;
};
// The edit named `edit`, at most `maxWidth` wide, and the up-down named `upDown` (parent may be null
// for widgets a layout takes later).
NumberWidgets MakeNumberEdit(QWidget* parent, const QString& edit, const QString& upDown, int maxWidth);
// The edit shows `text` (an edit that already does is left alone, so typing keeps its cursor) and the
// up-down the limits and position of `state`.
void MirrorNumber(QLineEdit* edit, TUpDown* upDown, const std::string& text, const UpDownState& state);

// A frame number row: the edit with its up-down, the read-only frame name and "Choose...".
struct FrameRowWidgets {
    QLineEdit* Edit = nullptr;
    TUpDown* UpDown = nullptr;
    QLineEdit* Name = nullptr;
    QPushButton* Choose = nullptr;
};

// The blend factor row of the paste dialogs ("Blend Factor(0 = none, 100 = Replace):" with its edit
// and up-down) and the disabled "Align to Currently Selected Face".
struct BlendWidgets {
    QLabel* Label = nullptr;
    QLineEdit* BlendEdit = nullptr;
    TUpDown* BlendUpDown = nullptr;
    QCheckBox* AlignCheck = nullptr;
};

// The base of the form windows: OK and Cancel, and the mirroring guard.
class TCoreFormDialog : public QDialog, public ModalFormDialog {
    Q_OBJECT
  public:
    TCoreFormDialog(const char* formName, const char* caption, QWidget* parent);

  protected:
    // Adds "Ok" (the default button) and "Cancel" below `content`.
    void FinishLayout(QWidget* content);
    // Runs `change` on the form unless the widgets are being mirrored, then mirrors.
    void Change(const std::function<void()>& change);
    // A frame row bound to `control` of the form currently shown (through `model`).
    FrameRowWidgets AddFrameRow(QWidget* parent, const QString& name,
                                const std::function<FrameNumberControl*()>& control,
                                const std::function<const TCompleteModel*()>& model);
    // Frame rows under their labels in `grid` from row 0 (label, edit, up-down, name, "Choose...");
    // answers the next free row.
    static int PlaceFrameRows(QGridLayout* grid, QWidget* parent,
                              std::initializer_list<std::pair<const char*, const FrameRowWidgets*>> rows);
    static void MirrorRow(const FrameRowWidgets& row, const FrameNumberControl& control);
    // The blend factor row bound to `blend` of the form currently shown.
    void AddBlendRow(QWidget* parent, BlendWidgets& widgets, const std::function<BlendControls*()>& blend);
    static void MirrorBlend(const BlendWidgets& widgets, const BlendControls& blend);
    // The form's state into the widgets, with the widgets' change handlers held off meanwhile.
    void Refresh();
    virtual void Mirror() = 0;
    // exec() with the form mirrored first.
    bool Exec();

    bool mirroring_ = false;
};

// A form window over the core form F: ShowForm takes the host's form when it is an F (BeforeShow,
// then modal), the widgets' handlers act on it (OnForm) and Mirror shows it (MirrorForm).
template <typename F> class TFormDialog : public TCoreFormDialog {
  public:
    using TCoreFormDialog::TCoreFormDialog;
    bool ShowForm(ModalForm& form) override {
        form_ = dynamic_cast<F*>(&form);
        if (!form_) return false;
        BeforeShow();
        return Exec();
    }

  protected:
    // A signal without arguments runs `act` on the form shown (nothing while none is), then mirrors.
    template <typename Sender, typename Signal> void OnForm(Sender* sender, Signal signal, std::function<void(F&)> act) {
        connect(sender, signal, this, [this, act = std::move(act)] {
            Change([&] {
                if (form_) act(*form_);
            });
        });
    }
    // Text typed into `edit` goes to `act` on the form shown, then mirrors.
    void OnTextEdited(QLineEdit* edit, std::function<void(F&, const std::string&)> act);
    virtual void BeforeShow() {}
    virtual void MirrorForm(const F& form) = 0;

    F* form_ = nullptr;

  private:
    void Mirror() final {
        if (form_) MirrorForm(*form_);
    }
};

class TRenameFrameForm : public TFormDialog<RenameFrameForm> {
    Q_OBJECT
  public:
    explicit TRenameFrameForm(QWidget* parent);

    QLabel* FrameLabel = nullptr;
    QLineEdit* OldName = nullptr;
    QLineEdit* NewName = nullptr;

  private:
    void BeforeShow() override;
    void MirrorForm(const RenameFrameForm& form) override;
};

class TAddFrameForm : public TFormDialog<AddFrameForm> {
    Q_OBJECT
  public:
    explicit TAddFrameForm(QWidget* parent);

    QRadioButton* BeforeFirstRadio = nullptr;
    QRadioButton* AfterFinalRadio = nullptr;
    QRadioButton* AfterFrameRadio = nullptr;
    QWidget* Panel = nullptr;
    QLabel* AfterFrameNo = nullptr;
    QLabel* FrameName = nullptr;
    QPushButton* Up = nullptr;
    QPushButton* Down = nullptr;
    QPushButton* Choose = nullptr;
    QLabel* NewFrame = nullptr;
    QLineEdit* NewName = nullptr;

  private:
    void MirrorForm(const AddFrameForm& form) override;
};

class TDeleteFramesForm : public TFormDialog<DeleteFramesForm> {
    Q_OBJECT
  public:
    explicit TDeleteFramesForm(QWidget* parent);

    FrameRowWidgets From, To;

  private:
    void MirrorForm(const DeleteFramesForm& form) override;
};

class TMoveFrameForm : public TFormDialog<MoveFrameForm> {
    Q_OBJECT
  public:
    explicit TMoveFrameForm(QWidget* parent);

    FrameRowWidgets SrcBegin, SrcEnd, TargFrame;
    QRadioButton* BeforeFrameRadio = nullptr;
    QRadioButton* AfterFrameRadio = nullptr;

  private:
    void MirrorForm(const MoveFrameForm& form) override;
};

class TPasteTypeForm : public TFormDialog<PasteTypeForm> {
    Q_OBJECT
  public:
    explicit TPasteTypeForm(QWidget* parent);

    QGroupBox* OptionGroup = nullptr;
    QRadioButton* ReplaceRadio = nullptr;
    QRadioButton* AppendRadio = nullptr;
    BlendWidgets Blend;

  private:
    void MirrorForm(const PasteTypeForm& form) override;
};

class TPasteRangeForm : public TFormDialog<PasteRangeForm> {
    Q_OBJECT
  public:
    explicit TPasteRangeForm(QWidget* parent);

    FrameRowWidgets Start, End;
    BlendWidgets Blend;

  private:
    void MirrorForm(const PasteRangeForm& form) override;
};

class TSaveCameraForm : public TFormDialog<SaveCameraForm> {
    Q_OBJECT
  public:
    explicit TSaveCameraForm(QWidget* parent);

    QLineEdit* FileNameEdit = nullptr;
    QPushButton* PickFileBut = nullptr;
    QLineEdit* FPSEdit = nullptr;
    TUpDown* FRPUpDown = nullptr;
    QLineEdit* WidthEdit = nullptr;
    TUpDown* WidthUpDown = nullptr;
    QLineEdit* HeightEdit = nullptr;
    TUpDown* HeightUpDown = nullptr;
    std::vector<QRadioButton*> MethodRadios;
    QCheckBox* AntiAliasCheck = nullptr;

  private:
    void MirrorForm(const SaveCameraForm& form) override;
};

template <typename F>
void TFormDialog<F>::OnTextEdited(QLineEdit* edit, std::function<void(F&, const std::string&)> act) {
    connect(edit, &QLineEdit::textEdited, this, [this, act = std::move(act)](const QString& text) {
        Change([&] {
            if (form_) act(*form_, text.toStdString());
        });
    });
}

// Creates the seven windows as children of `parent`.
void CreateFrameForms(QWidget* parent);

} // namespace karst
