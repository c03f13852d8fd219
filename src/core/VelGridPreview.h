#pragma once

// The print preview of the grid printer: the page header and lines of one page at a time, each
// page painted when it is shown (the pages are counted without painting them), with page
// navigation, zoom and Print, which sends every page to the printer one after another.

#include "core/VelGridPrinter.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

class TVelPrintPreview : public QDialog {
    Q_OBJECT
public:
    // printer must outlive the dialog.
    explicit TVelPrintPreview(const TVelGridPrinter& printer, QWidget* parent = nullptr);

    int pageCount() const { return pages_; }
    int currentPage() const { return page_; }
    // Shows the page (1-based, kept within the pages).
    void setCurrentPage(int page);

    enum class Zoom { PageWidth, WholePage, Actual };
    void setZoom(Zoom zoom);

    // The grid printer whose pages it shows.
    const TVelGridPrinter& source() const { return source_; }
    // What Print prints to: set up from the page settings.
    QPrinter* printer() { return &target_; }
    // Every page to printer(), page after page; false when it could not be painted on.
    bool print();
    // The shown page as painted, painting it first when it is not yet.
    const QImage& pageImage();
    // How many times a page was painted for showing, and how many times the pages were laid
    // out for it (once for each size of page the zoom gives).
    int pagesPainted() const { return painted_; }
    int layoutsMade() const { return layouts_; }

public slots:
    // Asks for the printer and the pages, then prints them.
    void printExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Paints the shown page at the size the zoom gives, when it is not painted yet.
    void refresh();
    QSize pageSize() const;  // in screen pixels for the zoom

    const TVelGridPrinter& source_;
    QPrinter target_;
    int pages_ = 1;
    int page_ = 1;
    Zoom zoom_ = Zoom::PageWidth;
    QImage image_;
    bool dirty_ = true;
    int painted_ = 0;
    // The layout of the pages at the size of image_, kept for the next page shown.
    std::unique_ptr<TVelGridPrinter::Layout> layout_;
    int layouts_ = 0;
    QScrollArea* scroll_;
    QLabel* view_;
    QSpinBox* pageBox_;
    QLabel* ofPages_;
    QComboBox* zoomBox_;
};
