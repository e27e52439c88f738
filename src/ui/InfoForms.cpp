#include "ui/InfoForms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

// The pictures are resources of the static UI library: registered before their first use.
static void InitAboutPictures() {
    static const bool done = [] {
        Q_INIT_RESOURCE(about);
        return true;
    }();
    (void)done;
}

namespace karst {

namespace {

// The window reached another screen, or (Qt 6.6 on) its screen changed its scale.
bool ChangesDevicePixelRatio(const QEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (e->type() == QEvent::DevicePixelRatioChange) return true;
#endif
    return e->type() == QEvent::ScreenChangeInternal;
}

QFont ArialPixels(int px) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    return f;
}

// Centres a window of the given outer size (frame included) on the screen.
void CentreOnScreen(QWidget* w, QSize outer) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        w->move(g.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
}

void CentreOnScreen(QWidget* w) {
    CentreOnScreen(w, w->size());
}

// Gives a window an outer size, frame included. The frame is known only once the window exists on
// the screen (and, with some window managers, only after it has been mapped), so the client size is
// set again whenever the window shows or moves with a frame other than the one last allowed for.
// A size the user gives the window later is kept: it changes the client, not the frame.
class OuterSize : public QObject {
  public:
    OuterSize(QWidget* w, QSize outer) : QObject(w), window_(w), outer_(outer) {
        w->resize(outer);
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window_ && (e->type() == QEvent::Show || e->type() == QEvent::Move)) Fit();
        return false;
    }

  private:
    void Fit() {
        const QWindow* handle = window_->windowHandle();
        if (!handle) return;
        const QMargins frame = handle->frameMargins();
        if (fitted_ && frame == frame_) return;
        fitted_ = true;
        frame_ = frame;
        window_->resize(outer_.width() - frame.left() - frame.right(),
                        outer_.height() - frame.top() - frame.bottom());
    }

    QWidget* window_;
    QSize outer_;
    QMargins frame_;
    bool fitted_ = false;
};

QPlainTextEdit* FillWithMemo(QWidget* w, const QString& name, const QString& text) {
    auto* memo = new QPlainTextEdit(w);
    memo->setObjectName(name);
    memo->setPlainText(text);
    memo->setFont(ArialPixels(11));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(memo);
    return memo;
}

} // namespace

TModelPropForm::TModelPropForm(std::function<std::vector<std::string>()> lines, QWidget* parent)
    : QWidget(parent, Qt::Window), lines_(std::move(lines)) {
    setObjectName(QStringLiteral("ModelPropForm"));
    setWindowTitle(QStringLiteral("Model Propertires"));
    new OuterSize(this, QSize(kWidth, kHeight));
    ModelMemo = FillWithMemo(this, QStringLiteral("ModelMemo"), QStringLiteral("ModelMemo"));
    ModelMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ModelMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CentreOnScreen(this, QSize(kWidth, kHeight));
}

void TModelPropForm::showEvent(QShowEvent* e) {
    // A window coming back from an icon was never hidden: its text stays as it was opened.
    if (e->spontaneous()) {
        QWidget::showEvent(e);
        return;
    }
    ModelMemo->clear();
    if (lines_)
        for (const std::string& l : lines_())
            ModelMemo->appendPlainText(QString::fromStdString(l));
    QWidget::showEvent(e);
}

TMemoForm::TMemoForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MemoForm"));
    setWindowTitle(QStringLiteral("MemoForm"));
    new OuterSize(this, QSize(TModelPropForm::kWidth, TModelPropForm::kHeight));
    Memo = FillWithMemo(this, QStringLiteral("Memo"), QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CentreOnScreen(this, QSize(TModelPropForm::kWidth, TModelPropForm::kHeight));
}

QPixmap AboutPicture(qreal devicePixelRatio) {
    InitAboutPictures();
    const bool sharp = devicePixelRatio > 1.0;
    QPixmap pm(sharp ? QStringLiteral(":/about@2x.png") : QStringLiteral(":/about.png"));
    pm.setDevicePixelRatio(sharp ? 2.0 : 1.0);
    return pm;
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("AboutForm"));
    setFixedSize(kWidth, kHeight);
    AboutImage = new QLabel(this);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setGeometry(0, 0, kWidth, kHeight);
    AboutImage->setPixmap(AboutPicture(devicePixelRatioF()));
    AboutImage->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("v0.90"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    f.setItalic(true);
    Label1->setFont(f);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setStyleSheet(QStringLiteral("color: rgb(240, 230, 200); background: transparent;"));
    Label1->adjustSize();
    Label1->move(144, 60);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    CentreOnScreen(this);
}

bool TAboutForm::event(QEvent* e) {
    const bool moved = ChangesDevicePixelRatio(e);
    const bool done = QDialog::event(e);
    if (moved && AboutImage) AboutImage->setPixmap(AboutPicture(devicePixelRatioF()));
    return done;
}

void TAboutForm::AboutImageClick() {
    accept();
}

bool TAboutForm::eventFilter(QObject* o, QEvent* e) {
    if (o == AboutImage && e->type() == QEvent::MouseButtonRelease) {
        AboutImageClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace karst
