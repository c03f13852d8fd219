#include "core/SysFuncVelmoraGrid.h"

#include "core/CMN005.h"
#include "core/SysDialogs.h"
#include "core/VelGrid.h"
#include "core/VelGridPrinter.h"
#include "core/cxTextStorage.h"
#include "platform/Launcher.h"
#include "platform/ReplacingFile.h"
#include "platform/WindowsPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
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

// Why a workbook could not be written: the first failure, in the system's words where a file
// operation failed (libxlsxwriter leaves errno as that operation set it), else in the library's.
struct XlsxFault {
    bool failed = false;
    QString reason;

    // Notes e when it is the first failure; errno is read at once, before anything else runs.
    void note(lxw_error e) {
        const int now = errno;
        if (e == LXW_NO_ERROR || failed) return;
        switch (e) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            if (now != 0) return noteSystem(now);
            break;
        default:
            break;
        }
        failed = true;
        reason = QString::fromUtf8(lxw_strerror(e));
    }
    void noteSystem(int error) {
        if (failed) return;
        failed = true;
        reason = platform::fileErrorText(error);
    }
};

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        // The library's scratch files (nameless while they live) on the disk of the file, so
        // that a disk too full for them is too full for the file as well.
        scratch_ = QFile::encodeName(QFileInfo(path).path());
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = scratch_.data();
        errno = 0;
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_) fault.note(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~XlsxWorkbook() {
        if (book_) workbook_close(book_);
    }
    lxw_workbook* book() const { return book_; }
    // Writes the file; false when it failed.
    bool close() {
        errno = 0;
        fault.note(workbook_close(book_));
        book_ = nullptr;
        return !fault.failed;
    }

    XlsxFault fault;

private:
    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
};

// The rows of a sheet in constant-memory mode wait in the library's scratch file, whose writes it
// does not check: one that failed would leave rows out of a file that looks whole. Notes the
// failure, if any.
void checkRowScratch(lxw_worksheet* sheet, XlsxFault& fault) {
    FILE* rows = sheet->optimize_tmpfile;
    if (!rows) return;
    errno = 0;
    const bool flushed = std::fflush(rows) == 0;
    const int error = errno;
    if (flushed && !std::ferror(rows)) return;
    fault.noteSystem(error != 0 ? error : EIO);
}

}  // namespace

bool sfvel_WriteGridXlsx(const TVelGrid& Grid, const QString& Path, QString* Reason) {
    XlsxWorkbook workbook(Path);
    XlsxFault& fault = workbook.fault;
    const auto failed = [&] {
        if (Reason) *Reason = fault.reason;
        return false;
    };
    lxw_workbook* book = workbook.book();
    if (!book) return failed();
    errno = 0;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet) {
        fault.note(LXW_ERROR_CREATING_TMPFILE);
        return failed();
    }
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
    auto check = [&](lxw_error e) {
        fault.note(e);
        ok = ok && e == LXW_NO_ERROR;
    };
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
    if (ok) checkRowScratch(sheet, fault);
    const bool closed = workbook.close();
    if (!ok || !closed) return failed();
    return true;
}

namespace {

std::filesystem::path fsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Makes the folder where it is missing; false with the system's reason when it is not there after.
bool makeFolder(const QString& folder, QString& reason) {
    if (platform::ensureFolder(folder)) return true;
    // Asked again, for the reason: what stands in the way, or why a folder cannot be made there.
    std::error_code error;
    std::filesystem::create_directories(fsPath(QDir::cleanPath(folder)), error);
    if (!error && QFileInfo(folder).isDir()) return true;
    reason = platform::fileErrorText(error ? error.value() : ENOTDIR);
    return false;
}

// The export's own new file in the folder, named from the start (the writer opens it by name),
// this user's alone, and removed when it goes unless kept.
class PartFile {
public:
    // Makes the file; false with the system's reason when none can be made.
    bool create(const QString& folder, QString& reason) {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString random;
            for (int i = 0; i < 6; ++i) random += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
            QFile file(QDir(folder).filePath(QStringLiteral(".export-") + random + QStringLiteral(".part")));
            errno = 0;
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                name_ = file.fileName();
                return true;
            }
            const int error = errno;
            if (error == EEXIST) continue;  // another export's: a name of its own
            reason = error != 0 ? platform::fileErrorText(error) : file.errorString();
            return false;
        }
        reason = platform::fileErrorText(EEXIST);
        return false;
    }
    ~PartFile() {
        if (!name_.isEmpty() && !kept_) QFile::remove(name_);
    }
    const QString& name() const { return name_; }
    void keep() { kept_ = true; }

private:
    QString name_;
    bool kept_ = false;
};

// Why an export wrote no file: what it could not do with the file, and the system's reason.
struct ExportFault {
    QString what;
    QString reason;
};

// Writes the grid to File through a new file beside it, in Folder (made where missing); the
// fault when the file was not written, with nothing of the export left behind.
std::optional<ExportFault> writeExport(const TVelGrid& Grid, const QString& Folder, const QString& File) {
    const QString create = QStringLiteral("Cannot create ");
    const QString write = QStringLiteral("Cannot write ");
    QString reason;
    if (!makeFolder(Folder, reason)) return ExportFault{create, reason};
    // A unique name beside the target, so the rename stays on one file system.
    PartFile part;
    if (!part.create(Folder, reason)) return ExportFault{create, reason};
    if (!sfvel_WriteGridXlsx(Grid, part.name(), &reason)) return ExportFault{write, reason};
    std::error_code error;
    std::filesystem::rename(fsPath(part.name()), fsPath(File), error);
    if (error) return ExportFault{write, platform::fileErrorText(error.value())};
    part.keep();
    return std::nullopt;
}

}  // namespace

QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, const QString& AppFolder, const QString& Stamp,
                            bool* Opened) {
    if (Opened) *Opened = false;
    if (!Grid) return {};
    const QString folder = platform::nativePath(AppFolder + QStringLiteral("Temp\\"));
    const QString file = platform::nativePath(AppFolder + QStringLiteral("Temp\\") + Name + QLatin1Char('-') +
                                              Stamp + QStringLiteral(".xlsx"));
    if (const std::optional<ExportFault> fault = writeExport(*Grid, folder, file)) {
        // Nothing was written: the user is told which file and why.
        sg_ShowSystemError(QStringLiteral("999999"), fault->what + file + QStringLiteral(": ") + fault->reason,
                           QStringLiteral("SysFuncVelmora"), QStringLiteral("sfvel_ExportToExcel"));
        return {};
    }
    const bool opened = platform::fileOpener().open(file);
    if (Opened) *Opened = opened;
    return file;
}
