// The panes on a screen with a device pixel ratio above one: surfaces, layout and pointer positions in
// device pixels, widgets in logical units.
#include "SidePanelCheck.h"
#include "ProgramDirectory.h"
#include "editor/Layout.h"
#include "image/DIBitmap8.h"
#include "platform/ScriptedHost.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SurfaceImage.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

TEST(DevicePixelsTest, LengthsTruncateAndPointsRecoverTheirDevicePixel) {
    const struct {
        int logical;
        qreal ratio;
        int device;
    } lengths[] = {{657, 1.0, 657}, {657, 2.0, 1314}, {657, 1.5, 985},
                   {42, 1.25, 52},  {0, 2.0, 0},      {1, 1.75, 1}};
    for (const auto& c : lengths)
        EXPECT_EQ(DeviceLength(c.logical, c.ratio), c.device) << c.logical << " at " << c.ratio;

    // Logical positions are device pixels divided by the ratio; every device pixel comes back, even
    // where the division is inexact.
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
        for (int device = -3; device < 700; ++device) {
            const QPointF logical(device / ratio, (device + 1) / ratio);
            ASSERT_EQ(DevicePoint(logical, ratio), QPoint(device, device + 1)) << device << " at " << ratio;
        }
    // At ratio one a fractional position rounds as Qt's own conversion does.
    EXPECT_EQ(DevicePoint(QPointF(10.4, 10.6), 1.0), QPointF(10.4, 10.6).toPoint());

    EXPECT_EQ(LogicalRect(QRect(200, 0, 557, 401), 2.0), QRectF(100, 0, 278.5, 200.5));
    EXPECT_EQ(LogicalRect(QRect(100, 10, 5, 6), 1.0), QRectF(100, 10, 5, 6));
}

TEST(DevicePixelsTest, SurfaceImageKeepsItsPixelsAndCarriesTheRatio) {
    TDIBitmap8 s;
    s.SetSize(5, 3);
    s.Clear(4);
    const QImage one = SurfaceImage(s);
    const QImage two = SurfaceImage(s, 2.0);
    EXPECT_EQ(one.devicePixelRatio(), 1.0);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.size(), QSize(5, 3));
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(2.5, 1.5));
    EXPECT_EQ(two.pixelIndex(4, 2), 4);
}

// Runs in a process of its own, as the ratio is fixed when the application starts. Returns the
// failures found.
std::vector<std::string> CheckWindowAtRatioTwo() {
    std::vector<std::string> failures;
    auto check = [&failures](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karst"));

    const fs::path dir = fs::temp_directory_path() / ("karst_ui_hidpi_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    karst::uitest::WriteSupportFiles(dir);
    ScriptedHost host;
    host.programDirectory = dir.string() + "/";
    Resources resources{host};
    {
        TMainForm form{resources};
        form.resize(657, 608);
        form.show();
        check(form.FormShow(), "FormShow");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        check(form.DevicePixelRatio() == 2.0, "ratio " + std::to_string(form.DevicePixelRatio()));
        QWidget* client = form.Control("SidePanel")->parentWidget();
        const PaneLayout& l = form.Layout();
        check(form.Control("SidePanel")->width() == 100, "side panel stays logical");
        check(l.PanelWidth == 200, "panel width in device pixels");
        check(l.LeftWidth + l.RightWidth == (client->width() - 100) * 2, "pane widths");
        check(l.TopHeight + l.BottomHeight == (client->height() - TMainForm::kBottomPanelHeight) * 2,
              "pane heights");
        for (int pane = 0; pane < 4; ++pane) {
            const PaneRect r = PaneRectOf(l, pane);
            const TDIBitmap8& s = form.PaneSurface(pane);
            check(s.width == r.Width && s.height == r.Height, "surface size of pane " + std::to_string(pane));
        }

        // Each surface pixel lands on one device pixel of the window.
        const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
        check(shown.size() == client->size() * 2, "grabbed in device pixels");
        const QImage camera = SurfaceImage(form.PaneSurface(kPaneCamera));
        const PaneRect cr = PaneRectOf(l, kPaneCamera);
        int differing = 0;
        for (int y = 0; y < camera.height(); ++y)
            for (int x = 0; x < camera.width(); ++x)
                if (shown.pixel(cr.Left + x, cr.Top + y) != camera.pixel(x, y)) ++differing;
        check(differing == 0, std::to_string(differing) + " camera pixels not shown 1:1");

        // A press at the split point (given in logical units, as Qt delivers it) starts the split
        // drag; the drag moves the split to the device position of the pointer.
        const QPointF split((l.PanelWidth + l.LeftWidth) / 2.0, l.TopHeight / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, split, client->mapToGlobal(split), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &press);
        const QPointF to(100 + 150.5, 120.5);
        QMouseEvent move(QEvent::MouseMove, to, client->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, client->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &release);
        check(l.LeftWidth == 301, "split at device x " + std::to_string(l.LeftWidth));
        check(l.TopHeight == 241, "split at device y " + std::to_string(l.TopHeight));
        check(PaneAt(l, 200 + 300, 240) == kPaneXY && PaneAt(l, 200 + 302, 240) == kPaneCamera,
              "panes meet at the split");
        for (int pane = 0; pane < 4; ++pane) {
            const PaneRect r = PaneRectOf(l, pane);
            const TDIBitmap8& s = form.PaneSurface(pane);
            check(s.width == r.Width && s.height == r.Height,
                  "surface size after the split drag, pane " + std::to_string(pane));
        }

        // The About picture is drawn at the screen's resolution.
        const QPixmap about = form.AboutForm()->AboutImage->pixmap();
        check(about.devicePixelRatio() == 2.0 && about.size() == QSize(664, 400) &&
                  about.deviceIndependentSize() == QSizeF(332, 200),
              "about picture at twice the size");

        // The skin editor draws the skin 1:1 in device pixels at zoom 1, right of its side panel.
        TSkinEditForm& skins = *form.SkinEditForm();
        skins.show();
        QCoreApplication::processEvents();
        std::vector<std::uint8_t>& skin = form.Doc().Main.Skins.at(0);
        const int sw = form.Doc().Main.Header.SkinWidth;
        for (std::size_t p = 0; p < skin.size(); ++p)
            skin[p] = static_cast<std::uint8_t>(p % static_cast<std::size_t>(sw) +
                                                p / static_cast<std::size_t>(sw));
        form.Session().SkinEdit.ReloadSkinImage();
        check(form.Session().SkinEdit.Metrics().PanelWidth == 200, "skin editor panel in device pixels");
        const QImage skinShown = skins.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage skinImage = SurfaceImage(form.Session().SkinEdit.Surface());
        int skinDiffering = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (skinShown.pixel(200 + x, y) != skinImage.pixel(x, y)) ++skinDiffering;
        check(skinDiffering == 0, std::to_string(skinDiffering) + " skin pixels not shown 1:1");
        skins.hide();

        // At the minimum window size every tool of every page can be scrolled into view.
        form.resize(TMainForm::kMinWidth, TMainForm::kMinHeight);
        QCoreApplication::processEvents();
        check(form.size() == QSize(TMainForm::kMinWidth, TMainForm::kMinHeight), "minimum size");
        for (const std::string& problem : uitest::UnreachableTools(form))
            check(false, "side panel: " + problem);
        form.close();
    }
    fs::remove_all(dir);
    return failures;
}

TEST(HiDpiWindowTest, PanesAreDrawnOneToOneInDevicePixels) {
    // A fresh process: the application of the other window tests runs at ratio one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<std::string> failures = CheckWindowAtRatioTwo();
            for (const std::string& f : failures)
                std::fprintf(stderr, "failed: %s\n", f.c_str());
            std::fflush(stderr);
            std::exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
