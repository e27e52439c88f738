#include "ui/InfoForms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace karst {

namespace {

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

QPixmap AboutPicture() {
    QPixmap pm(TAboutForm::kWidth, TAboutForm::kHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, TAboutForm::kHeight);
    sky.setColorAt(0.0, QColor(20, 24, 48));
    sky.setColorAt(1.0, QColor(90, 70, 50));
    p.fillRect(pm.rect(), sky);
    // Layers of limestone with a cave mouth in the middle.
    const QColor rock[4] = {QColor(120, 104, 80), QColor(140, 122, 94), QColor(104, 88, 66),
                            QColor(82, 70, 54)};
    for (int i = 0; i < 4; ++i) {
        QPainterPath band;
        const int top = 90 + i * 28;
        band.moveTo(0, top);
        for (int x = 0; x <= TAboutForm::kWidth; x += 20)
            band.lineTo(x, top + ((x / 20 + i) % 3) * 4);
        band.lineTo(TAboutForm::kWidth, TAboutForm::kHeight);
        band.lineTo(0, TAboutForm::kHeight);
        band.closeSubpath();
        p.fillPath(band, rock[i]);
    }
    p.setBrush(QColor(16, 12, 10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(230, 170), 60, 44);
    p.setPen(QColor(230, 210, 160));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 10, TAboutForm::kWidth, 48), Qt::AlignHCenter, QStringLiteral("Karst"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    p.setFont(small);
    p.drawText(QRect(8, 180, 200, 16), Qt::AlignLeft, QStringLiteral("Quake and Quake 2 model editor"));
    p.end();
    return pm;
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("AboutForm"));
    setFixedSize(kWidth, kHeight);
    AboutImage = new QLabel(this);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setGeometry(0, 0, kWidth, kHeight);
    AboutImage->setPixmap(AboutPicture());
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
