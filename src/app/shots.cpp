// Renders every screen of the program to a picture, offscreen on a 1366 x 768 screen, so that
// anyone can look at each screen without driving the program:
//
//   velflt-shots FOLDER USER PASSWORD DATABASE
//
// signs in with the program's command line (USER PASSWORD DATABASE), opens each screen of the
// form catalogue as a user meets it and writes FOLDER/<screen>.png: the whole screen, the main
// window behind, each window with the title bar a window manager would give it; for a print
// preview also FOLDER/<screen>-Page.png, its first page whole as it prints. It runs on the
// databases and configuration the program itself would use ($VELMORA_DRIVE_C, $VELMORA_APP_FOLDER);
// `./dev shots` gives it a fresh demo.

#include "core/CMNForm.h"
#include "core/DataSYS.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/VelApplication.h"
#include "core/VelGridPreview.h"
#include "core/VelGridPrinter.h"
#include "fleet/FormCatalogue.h"
#include "fleet/MAIN000.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// Popups and tooltips lie over the windows and have no frame of their own.
bool isPopup(const QWidget* w) { return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip; }

// The windows on the screen, the lowest first: the main window, then each window after the ones
// it was opened over, popups and tooltips last.
QList<QWidget*> stackedWindows(QWidget* main) {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main) windows << w;
    const auto depth = [](const QWidget* w) {
        int n = 0;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) ++n;
        return n;
    };
    std::stable_sort(windows.begin(), windows.end(), [&](const QWidget* a, const QWidget* b) {
        if (isPopup(a) != isPopup(b)) return isPopup(b);
        if (a == QApplication::activeModalWidget()) return false;
        if (b == QApplication::activeModalWidget()) return true;
        return depth(a) < depth(b);
    });
    if (main->isVisible()) windows.prepend(main);
    return windows;
}

// A title bar as a window manager draws one: the title with the program's name after it, cut
// with "…" where the bar is too short, and three caption buttons.
void drawFrame(QPainter& p, const QWidget* w) {
    const QMargins frame = cmn_FrameAllowance(w);
    const QRect outer = w->geometry().marginsAdded(frame);
    p.fillRect(outer, QColor(0x3C, 0x3F, 0x44));
    QString title = w->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = program;
    else if (!title.endsWith(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRect bar(outer.left() + 28, outer.top(), outer.width() - 28 - 96, frame.top());
    p.drawText(bar, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font).elidedText(title, Qt::ElideMiddle, bar.width()));
    // Caption buttons, unless the window asks for none.
    const Qt::WindowFlags flags = w->windowFlags();
    const bool buttons = !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
    for (int i = 0; buttons && i < 3; ++i)
        p.fillRect(QRect(outer.right() - 26 - i * 30, outer.top() + 7, 18, 16), QColor(0x60, 0x64, 0x6A));
}

QImage screenPicture(QWidget* main) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x33, 0x3B));
    QPainter p(&image);
    for (QWidget* w : stackedWindows(main)) {
        if (!isPopup(w)) drawFrame(p, w);  // the main window too
        p.drawPixmap(w->geometry().topLeft(), w->grab());
    }
    return image;
}

// The first page of a print preview's printer, whole, on its paper at 150 dots per inch.
QImage printedPage(const TVelPrintPreview& preview) {
    constexpr int kDpi = 150;
    const TVelPageSettings& settings = preview.source().PageSettings;
    const QPageLayout page(settings.PageSize, settings.Orientation, QMarginsF());
    const QRect paper = page.fullRectPixels(kDpi);
    QImage image(paper.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    preview.source().paint(p, QRectF(paper), 1, 1, [] { return false; });
    return image;
}

bool save(const QImage& image, const QString& file) {
    if (image.save(file)) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    std::fprintf(stderr, "velflt-shots: cannot write %s\n", qPrintable(file));
    return false;
}

// The offscreen platform says what it cannot do (raise a window, grab the keyboard); nothing
// the pictures need.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(quietPlatform);
    vel_UseOffscreenScreen(kWidth, kHeight);
    TVelApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: velflt-shots FOLDER USER PASSWORD DATABASE\n");
        return 2;
    }
    const QDir out(QDir::current().absoluteFilePath(args.takeFirst()));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "velflt-shots: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Fleet Management"));

    auto main = std::make_unique<TfrmMAIN000>(args);
    auto shared = std::make_unique<TsData>();
    auto common = std::make_unique<TcData>();
    auto company = std::make_unique<TgData>();
    auto local = std::make_unique<TtData>();

    // Maximised, inside a window manager's frame.
    main->setGeometry(QRect(0, 0, kWidth, kHeight).marginsRemoved(cmn_FrameAllowance(nullptr)));
    main->show();
    for (int i = 0; i < 20 && !main->SignedIn; ++i) QCoreApplication::processEvents();
    if (!main->SignedIn) {
        std::fprintf(stderr, "velflt-shots: the sign-in with the given command line failed\n");
        return 1;
    }

    int written = 0;
    const QStringList problems = flt_VisitForms(*main, [&](const QString& name, QWidget* form) {
        if (save(screenPicture(main.get()), out.filePath(name + QStringLiteral(".png")))) ++written;
        if (const auto* preview = qobject_cast<const TVelPrintPreview*>(form))
            save(printedPage(*preview), out.filePath(name + QStringLiteral("-Page.png")));
    });
    for (const QString& problem : problems) std::fprintf(stderr, "velflt-shots: %s\n", qPrintable(problem));
    main->close();
    main.reset();
    local.reset();
    company.reset();
    common.reset();
    shared.reset();
    return written > 0 ? 0 : 1;
}
