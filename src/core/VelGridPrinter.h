#pragma once

// The grid printer of the list screens: page layout, a page header of two text blocks (left and
// right, lines separated by carriage returns, "[Page #]" standing for the page number) and the
// grid's visible columns and lines in view order with every group expanded. Pages are laid out
// by arithmetic (a fixed row height in millimetres, the same on every device), so the pages are
// counted without painting any and a page is painted without touching the others: the preview
// (VelGridPreview.h) paints the pages it shows, a printer or PDF gets them one after another.

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

#include "core/VelGrid.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// Page settings in the grid printer's page units: thousandths of a millimetre.
struct TVelPageSettings {
    int Header = 5000;  // from the top edge of the paper to the page header
    int MarginLeft = 12700;
    int MarginTop = 12700;
    int MarginRight = 12700;
    int MarginBottom = 12700;
    QString HeaderFontName = QStringLiteral("Arial");
    int HeaderFontSize = 8;
    QString LeftHeader;
    QString RightHeader;
    QPageSize PageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

class TVelGridPrinter {
public:
    explicit TVelGridPrinter(TVelGrid* grid) : grid_(grid) {}

    TVelPageSettings PageSettings;

    // The header block's text for a page (1-based): "[Page #]" replaced by the number.
    static QString headerText(const QString& block, int page);

    // Sets the printer's page size, orientation and full-page mode from PageSettings.
    void preparePrinter(QPrinter& printer) const;
    // Pages for the grid's lines on the paper of PageSettings (at least 1), counted without
    // laying out any; every device gives the same pages.
    int pageCount() const;
    // Paints the pages from first to last (1-based, inclusive; 0 for last means the final page);
    // false when the printer could not be painted on.
    bool print(QPrinter& printer, int firstPage = 1, int lastPage = 0) const;
    // Paints pages on the painter's device, whose paper is the given rectangle in its pixels;
    // newPage starts the next page (false stops). Returns the number of pages painted.
    int paint(QPainter& painter, const QRectF& paper, int firstPage, int lastPage,
              const std::function<bool()>& newPage) const;
    // Prints every page into a PDF file; false when the file could not be written.
    bool printToPdf(const QString& path) const;
    // The print preview of the grid, modal.
    void preview(QWidget* parent) const;

    // Where everything of a page lies on one device, in its pixels: made once for a print or
    // a size of the preview, it serves every page.
    struct Layout {
        double dpi = 0;
        QRectF body;  // inside the margins
        double headerTop = 0;
        QFont headerFont, bodyFont, captionFont, groupFont;
        double headerLine = 0, rowHeight = 0, captionHeight = 0, indent = 0, ascent = 0;
        int groupLevels = 0;
        int rowsPerPage = 1;
        int pages = 1;
        struct Column {
            int column;  // in the grid's columns
            double x, width;
            Qt::Alignment alignment;
        };
        std::vector<Column> columns;

        double mm(double v) const { return v * dpi / 25.4; }
        double units(int v) const { return mm(v / 1000.0); }
    };
    // The layout on that device for paper of that rectangle (device pixels).
    Layout layout(const QPaintDevice& device, const QRectF& paper) const;
    // Paints one page (1-based) of that layout.
    void paintPage(QPainter& painter, const Layout& layout, int page) const;

private:
    static QRectF paperRect(QPrinter& printer);
    int rowsOnPage(double paperHeightMm) const;
    int pagesFor(int rowsOnPage) const;

    TVelGrid* grid_;
};
