#include "core/SysFuncVelmoraGrid.h"

#include "core/CMN005.h"
#include "core/VelGrid.h"
#include "core/VelGridPrinter.h"
#include "core/cxTextStorage.h"
#include "platform/Launcher.h"
#include "platform/WindowsPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

bool sfvel_IsCostColumn(const QString& fieldName) {
    const QString name = fieldName.toUpper();
    return name.contains(QLatin1String("COST")) || name.contains(QLatin1String("PROFIT")) ||
           name.contains(QLatin1String("GP"));
}

void sfvel_CustomiseGrid(TVelGrid* View, const QString& ScreenID, const QString& AllowViewCost,
                         const TGridLayoutStore& Store, QWidget* parent) {
    if (!View) return;
    TfrmCMN005 dialog(parent);
    const bool hideCost = AllowViewCost != QLatin1String("Y");
    for (const TVelGridColumn& column : View->columns()) {
        if (hideCost && sfvel_IsCostColumn(column.FieldName)) continue;
        dialog.addColumn(column.Caption, column.FieldName, column.Visible);
    }
    const int n = dialog.clGridColumns->count();
    if (n > 0) dialog.clGridColumns->setCurrentRow(0);
    dialog.xApply = 0;
    dialog.xSave = 0;
    dialog.xDelete = 0;
    dialog.exec();

    if (dialog.xApply == 1) {
        // The offered columns take positions 0 .. n-1 in the dialog's order with its check
        // states; the others follow in their order and keep their visibility.
        std::vector<TVelGridColumn> order;
        std::vector<TVelGridColumn> rest = View->columns();
        for (int i = 0; i < n; ++i) {
            const QString field = dialog.lineField(i);
            for (auto it = rest.begin(); it != rest.end(); ++it)
                if (it->FieldName == field) {
                    it->Visible = dialog.lineChecked(i);
                    order.push_back(*it);
                    rest.erase(it);
                    break;
                }
        }
        order.insert(order.end(), rest.begin(), rest.end());
        View->setColumns(std::move(order));
    }
    if (dialog.xSave == 1) {
        QBuffer layout;
        layout.open(QIODevice::ReadWrite);
        StoreViewToTextStream(View, &layout, 0, QStringLiteral("Grid"), QString());
        layout.seek(0);
        if (!Store.SaveGrids) throw std::runtime_error("sgrd_SaveGrids - no grid layout store is given");
        Store.SaveGrids(ScreenID, layout);
    }
    if (dialog.xDelete == 1 && Store.DeleteGrid) Store.DeleteGrid(ScreenID);
}

void sfvel_SetPrintHeader(TVelGridPrinter* Printer, const QString& Title, const QString& Extra,
                          const TPrintHeaderValues& Values) {
    if (!Printer) return;
    TVelPageSettings& s = Printer->PageSettings;
    s.Header = 5000;
    s.MarginLeft = 10000;
    s.MarginTop = 20000;
    s.MarginRight = 10000;
    s.MarginBottom = 10000;
    s.HeaderFontName = QStringLiteral("Lucida Console");
    s.HeaderFontSize = 8;
    const QChar cr = QLatin1Char('\r');
    s.LeftHeader = QStringLiteral(" Company : [") + Values.CO.trimmed() + QStringLiteral("]  ") +
                   Values.BRName.trimmed() + cr + QStringLiteral(" Program : [Version: ") +
                   Values.EXEVersion.trimmed() + QStringLiteral("] ") + Title.trimmed() + cr +
                   QStringLiteral(" User    : ") + Values.UserCode.trimmed() + cr + QStringLiteral(" ") + Extra;
    s.RightHeader = QStringLiteral("Date : ") + Values.ServerDate + QStringLiteral("   ") + cr +
                    QStringLiteral("Time : ") + Values.Time + QStringLiteral("     ") + cr +
                    QStringLiteral("Page : [Page #]") + QStringLiteral("           ") + cr + QStringLiteral(" ");
}

namespace {

// Excel keeps at most this many characters in a cell.
constexpr int kCellTextMax = 32767;

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(name.constData(), &options);
    }
    ~XlsxWorkbook() {
        if (book_) workbook_close(book_);
    }
    lxw_workbook* book() const { return book_; }
    // Writes the file; false when it failed.
    bool close() {
        const lxw_error e = workbook_close(book_);
        book_ = nullptr;
        return e == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_ = nullptr;
};

}  // namespace

bool sfvel_WriteGridXlsx(const TVelGrid& Grid, const QString& Path) {
    XlsxWorkbook workbook(Path);
    lxw_workbook* book = workbook.book();
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet) return false;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    const TVelGridModel* model = Grid.model();
    const auto& cols = model->columns();
    std::vector<int> shown;
    for (int c = 0; c < int(cols.size()); ++c)
        if (cols[c].Visible) shown.push_back(c);
    // Amount columns show their decimals; one format per number of decimals.
    std::map<int, lxw_format*> amountFormats;
    std::vector<lxw_format*> formats(shown.size(), nullptr);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TVelGridColumn& col = cols[shown[i]];
        if (col.Kind != TVelColumnKind::Amount) continue;
        const int decimals = std::clamp(col.Decimals, 0, 10);
        auto& format = amountFormats[decimals];
        if (!format) {
            format = workbook_add_format(book);
            const QByteArray pattern =
                decimals == 0 ? QByteArray("0") : QByteArray("0.") + QByteArray(decimals, '0');
            format_set_num_format(format, pattern.constData());
        }
        formats[i] = format;
    }

    bool ok = true;
    auto check = [&ok](lxw_error e) { ok = ok && e == LXW_NO_ERROR; };
    std::string scratch;  // libxlsxwriter takes text ending in NUL
    auto writeUtf8 = [&](lxw_row_t row, lxw_col_t col, std::string_view utf8, lxw_format* format) {
        if (utf8.empty()) return;
        scratch.assign(utf8);
        check(worksheet_write_string(sheet, row, col, scratch.c_str(), format));
    };
    auto writeText = [&](lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format) {
        if (text.isEmpty()) return;
        const QByteArray utf8 = (text.size() > kCellTextMax ? text.left(kCellTextMax) : text).toUtf8();
        check(worksheet_write_string(sheet, row, col, utf8.constData(), format));
    };

    for (std::size_t i = 0; i < shown.size(); ++i) {
        check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, cols[shown[i]].Width / 7.0), nullptr));
        writeText(0, lxw_col_t(i), cols[shown[i]].Caption, bold);
    }
    // The lines one after another as the grid shows them, each cell converted as it is written.
    lxw_row_t row = 1;
    model->forEachDisplayRow([&](const TVelDisplayRow& line) {
        if (line.isGroup) {
            writeText(row, 0, model->groupRowText(line.node), bold);
        } else {
            for (std::size_t i = 0; i < shown.size() && ok; ++i) {
                const int c = shown[i];
                double number = 0;
                std::string_view utf8;
                if (cols[c].isNumber() && model->numberValue(line.sourceRow, c, number))
                    check(worksheet_write_number(sheet, row, lxw_col_t(i), number, formats[i]));
                else if (model->storedText(line.sourceRow, c, utf8) && utf8.size() <= std::size_t(kCellTextMax))
                    writeUtf8(row, lxw_col_t(i), utf8, nullptr);  // no longer than Excel takes: as it is
                else
                    writeText(row, lxw_col_t(i), model->displayText(line.sourceRow, c), nullptr);
            }
        }
        ++row;
        return ok;
    });
    const bool closed = workbook.close();
    return ok && closed;
}

QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, const QString& AppFolder, const QString& Stamp,
                            bool* Opened) {
    if (Opened) *Opened = false;
    if (!Grid) return {};
    const QString folder = platform::nativePath(AppFolder + QStringLiteral("Temp\\"));
    if (!platform::ensureFolder(folder)) return {};
    const QString file = platform::nativePath(AppFolder + QStringLiteral("Temp\\") + Name + QLatin1Char('-') +
                                              Stamp + QStringLiteral(".xlsx"));

    // A unique name beside the target, so the rename stays on one file system.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".export-XXXXXX.part")));
    if (!part.open()) return {};
    const QString partName = part.fileName();
    part.close();

    bool written = sfvel_WriteGridXlsx(*Grid, partName);
    if (written) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(partName).toStdString()),
                                std::filesystem::path(QFile::encodeName(file).toStdString()), error);
        written = !error;
    }
    if (!written) return {};  // the temporary file goes with `part`
    part.setAutoRemove(false);
    const bool opened = platform::fileOpener().open(file);
    if (Opened) *Opened = opened;
    return file;
}
