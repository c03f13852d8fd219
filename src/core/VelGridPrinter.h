#pragma once

// The grid printer of the list screens: page layout, a page header of two text blocks (left and
// right, lines separated by carriage returns, "[Page #]" standing for the page number) and the
// grid's visible columns and lines in view order with every group expanded. Pages are counted
// by arithmetic (a fixed row height in millimetres, the same on every device), without painting
// any. Each column is as wide as its caption and the widest text of all printed lines need,
// measured in the fonts of the device painted on; on a page too narrow for all of them the widest
// give way first (vgrd_FitColumnWidths), so that the short ones print whole. The lines are
// measured once for a layout, which then paints any page without touching the others: the
// preview (VelGridPreview.h) paints the pages it shows, a printer or PDF gets them one after
// another.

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

// The widths of a table's columns in a room that wide, from the widths they need: while they all
// fit, each gets its need and what is left over stays at the right of the table; a row across
// all columns that needs `least` (a group row) widens them to it in proportion, within the room.
// Only when the room is too narrow for their needs are they narrowed, the widest first and all
// to one width: every column that needs less than that width keeps its need, the others get
// that width, and together they fill the room. Needs below 0 count as 0; when no column needs
// anything, a row across is shared among them equally.
std::vector<double> vgrd_FitColumnWidths(const std::vector<double>& needs, double room, double least = 0);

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
    // What each of the layout's columns needs for its caption and the texts of every printed
    // record, and what the widest group row needs of the columns (across).
    std::vector<double> columnNeeds(const Layout& layout, const QPaintDevice& device, double& across) const;
    int rowsOnPage(double paperHeightMm) const;
    int pagesFor(int rowsOnPage) const;

    TVelGrid* grid_;
};
