#include "core/SysFuncVelmoraXlsx.h"

#include "core/VelGrid.h"
#include "platform/ReplacingFile.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        fail(QString::fromUtf8(lxw_strerror(e)));
    }
    void noteSystem(int error) { fail(platform::fileErrorText(error)); }
    void fail(const QString& why) {
        if (failed) return;
        failed = true;
        reason = why;
    }
};

// The rows of a sheet in constant-memory mode wait in a scratch file until the close copies them
// into the sheet. The library's own is one whose writes it never checks, and which it leaves open
// when its close fails before that copy. This one takes its place: every write and read of it is
// checked, and it is closed here where the library does not close it.
class RowScratch {
public:
    RowScratch() = default;
    RowScratch(const RowScratch&) = delete;
    RowScratch& operator=(const RowScratch&) = delete;
    ~RowScratch() {
        if (file_ && !closed_) std::fclose(file_);
    }

    // Takes the place of the sheet's row file, with a new file in Work; false (errno set) when
    // none can be made.
    bool replace(lxw_worksheet* Sheet, const platform::WorkFolder& Work) {
        fd_ = Work.newFile();
        if (fd_ < 0) return false;
        const cookie_io_functions_t io = {readSome, writeAll, seek, close};
        file_ = fopencookie(this, "w+", io);
        if (!file_) {
            ::close(fd_);
            return false;
        }
        // The sheet writes its rows through its file, which is its row file until the close.
        FILE* own = Sheet->optimize_tmpfile;
        if (Sheet->file == own) Sheet->file = file_;
        Sheet->optimize_tmpfile = file_;
        if (own) std::fclose(own);
        return true;
    }
    // Writes out what waits in the file's buffer; false when a write of it failed, now or before.
    bool flush() { return std::fflush(file_) == 0 && error_ == 0; }
    // The error number of the first write or read that failed, else 0.
    int error() const { return error_; }
    // The bytes written to the file.
    qint64 written() const { return written_; }

private:
    static RowScratch& of(void* cookie) { return *static_cast<RowScratch*>(cookie); }
    // Notes the failure that errno tells, the first only.
    void failed() {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    }
    static ssize_t readSome(void* cookie, char* buffer, size_t size) {
        RowScratch& self = of(cookie);
        for (;;) {
            const ssize_t n = ::read(self.fd_, buffer, size);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            self.failed();
            return -1;
        }
    }
    static ssize_t writeAll(void* cookie, const char* buffer, size_t size) {
        RowScratch& self = of(cookie);
        // After a failure the rows are lost: nothing more goes to the disk.
        if (self.error_ != 0) return 0;
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(self.fd_, buffer + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;  // a disk that takes nothing and says nothing
                self.failed();
                return 0;
            }
            done += size_t(n);
        }
        self.written_ += qint64(size);
        return ssize_t(size);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        const off64_t at = ::lseek64(of(cookie).fd_, *offset, whence);
        if (at < 0) return -1;
        *offset = at;
        return 0;
    }
    static int close(void* cookie) {
        RowScratch& self = of(cookie);
        self.closed_ = true;
        return ::close(self.fd_);
    }

    FILE* file_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    qint64 written_ = 0;
    bool closed_ = false;
};

// A workbook of one sheet in constant-memory mode, written at Path with its scratch files in
// Work. One that is not closed is given up: freed with nothing written.
class XlsxWorkbook {
public:
    XlsxWorkbook(const QString& path, const platform::WorkFolder& work) : work_(work) {
        const QByteArray name = QFile::encodeName(path);
        scratch_ = QFile::encodeName(work.path());
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = scratch_.data();
        errno = 0;
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_) fault.note(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~XlsxWorkbook() {
        if (book_) lxw_workbook_free(book_);
    }
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    lxw_workbook* book() const { return book_; }
    // The sheet, its rows going to a scratch file of ours; null when it could not be made.
    lxw_worksheet* addSheet() {
        errno = 0;
        lxw_worksheet* sheet = workbook_add_worksheet(book_, nullptr);
        if (sheet && rows.replace(sheet, work_)) return sheet;
        fault.note(LXW_ERROR_CREATING_TMPFILE);
        return nullptr;
    }
    // Writes the file; false when that failed.
    bool close() {
        if (!rows.flush()) {
            fault.noteSystem(rows.error());
            return false;
        }
        errno = 0;
        const lxw_error closed = workbook_close(book_);
        book_ = nullptr;
        fault.note(closed);
        if (rows.error() != 0) fault.noteSystem(rows.error());
        return !fault.failed;
    }

    XlsxFault fault;
    RowScratch rows;

private:
    const platform::WorkFolder& work_;
    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
};

// Writes the grid's cells into Workbook, counting the rows and cells the sheet must hold, and
// closes it; false with the fault noted.
bool writeCells(const TVelGrid& Grid, XlsxWorkbook& workbook, TXlsxSheetCounts& counts) {
    XlsxFault& fault = workbook.fault;
    lxw_workbook* book = workbook.book();
    if (!book) return false;
    lxw_worksheet* sheet = workbook.addSheet();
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
    auto check = [&](lxw_error e) {
        fault.note(e);
        ok = ok && e == LXW_NO_ERROR;
    };
    // A cell written is one the sheet must hold.
    qint64 cellsBefore = 0;  // the cells written before the current row
    auto cell = [&](lxw_error e) {
        check(e);
        if (e == LXW_NO_ERROR) ++counts.cells;
    };
    std::string scratch;  // libxlsxwriter takes text ending in NUL
    auto writeUtf8 = [&](lxw_row_t row, lxw_col_t col, std::string_view utf8, lxw_format* format) {
        if (utf8.empty()) return;
        scratch.assign(utf8);
        cell(worksheet_write_string(sheet, row, col, scratch.c_str(), format));
    };
    auto writeText = [&](lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format) {
        if (text.isEmpty()) return;
        const QByteArray utf8 = (text.size() > kCellTextMax ? text.left(kCellTextMax) : text).toUtf8();
        cell(worksheet_write_string(sheet, row, col, utf8.constData(), format));
    };
    // A row that got a cell is one row of the sheet.
    auto endRow = [&] {
        if (counts.cells > cellsBefore) ++counts.rows;
        cellsBefore = counts.cells;
    };

    for (std::size_t i = 0; i < shown.size(); ++i) {
        check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, cols[shown[i]].Width / 7.0), nullptr));
        writeText(0, lxw_col_t(i), cols[shown[i]].Caption, bold);
    }
    endRow();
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
                    cell(worksheet_write_number(sheet, row, lxw_col_t(i), number, formats[i]));
                else if (model->storedText(line.sourceRow, c, utf8) && utf8.size() <= std::size_t(kCellTextMax))
                    writeUtf8(row, lxw_col_t(i), utf8, nullptr);  // no longer than Excel takes: as it is
                else
                    writeText(row, lxw_col_t(i), model->displayText(line.sourceRow, c), nullptr);
            }
        }
        endRow();
        ++row;
        // Rows the disk refused are lost: the export stops there.
        return ok && workbook.rows.error() == 0;
    });
    if (workbook.rows.error() != 0) fault.noteSystem(workbook.rows.error());
    return ok && !fault.failed && workbook.close();
}

// Why the disk refused a write the library did not check, asked of the system again: whether
// Work takes what the close needed there, the rows' file and the sheet's copy of them beside it,
// each as large as the rows and a little. The error number a disk gives when it takes it not,
// else 0 (it takes it now, or cannot tell).
int roomRefused(const platform::WorkFolder& Work, qint64 Rows) {
    const off_t each = off_t(Rows + 32 * 1024);
    // A file-size limit below that is the reason (asking past it would end the process).
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(each) > limit.rlim_cur)
        return EFBIG;
    int refused = 0;
    int files[2] = {-1, -1};
    for (int& fd : files) {
        fd = Work.newFile();
        if (fd < 0 || ::fallocate(fd, 0, 0, each) != 0) {
            refused = errno;
            break;
        }
    }
    for (const int fd : files)
        if (fd >= 0) ::close(fd);
    return refused == ENOSPC || refused == EDQUOT ? refused : 0;
}

}  // namespace

bool sfvel_WriteGridXlsx(const TVelGrid& Grid, const QString& Out, const platform::WorkFolder& Work, QString& Reason) {
    TXlsxSheetCounts counts;
    qint64 rows = 0;
    {
        XlsxWorkbook workbook(Out, Work);
        if (!writeCells(Grid, workbook, counts)) {
            Reason = workbook.fault.reason;
            return false;
        }
        rows = workbook.rows.written();
    }
    // The library's scratch writes went unchecked: the file counts as written once it reads back
    // whole, with every row and cell it was given.
    QString incomplete;
    if (sfvel_CheckXlsx(Out, counts, incomplete)) return true;
    const int refused = roomRefused(Work, rows);
    Reason = refused ? platform::fileErrorText(refused) : QStringLiteral("The file as written is incomplete.");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reading the file back

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

quint16 le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }
quint32 le32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }

// A file read at offsets.
class ReadFile {
public:
    explicit ReadFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    qint64 size() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
    }
    // Exactly Size bytes at At; false when the file holds fewer there or a read failed.
    bool read(qint64 at, void* buffer, size_t size) const {
        auto* out = static_cast<char*>(buffer);
        while (size > 0) {
            const ssize_t n = ::pread(fd_, out, size, off_t(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            out += n;
            at += n;
            size -= size_t(n);
        }
        return true;
    }

private:
    int fd_;
};

// One XML part as it inflates: the element it begins with and whether it ends with that element's
// close, and in a sheet the rows and cells it holds. The part's text is the library's: markup
// characters in values are written as references, so "<" begins a tag wherever it stands.
class PartScan {
public:
    explicit PartScan(bool sheet) : sheet_(sheet) {}

    void feed(const char* data, size_t size) {
        if (size == 0) return;
        if (!rootSeen_) findRoot(data, size);
        if (sheet_) count(data, size);
        keepTail(data, size);
    }
    bool complete() const {
        if (!rootSeen_ || root_.isEmpty()) return false;
        QByteArray end = tail_;
        while (!end.isEmpty() && isBlank(end.back())) end.chop(1);
        return rootEmpty_ ? end.endsWith("/>") : end.endsWith("</" + root_ + ">");
    }
    qint64 rows() const { return rows_; }
    qint64 cells() const { return cells_; }

private:
    // The name of the first element, past the declaration, comments and a byte order mark.
    void findRoot(const char* data, size_t size) {
        head_.append(data, qsizetype(std::min(size, size_t(kHeadMax))));
        qsizetype at = head_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const auto startsAt = [&](const char* text) { return QByteArrayView(head_).sliced(at).startsWith(text); };
        for (;;) {
            while (at < head_.size() && isBlank(head_[at])) ++at;
            if (at >= head_.size()) return;
            if (head_[at] != '<') return fail();
            const char* close = startsAt("<?") ? "?>" : startsAt("<!--") ? "-->" : startsAt("<!") ? ">" : nullptr;
            if (!close) break;
            const qsizetype end = head_.indexOf(close, at);
            if (end < 0) return waitOrFail();
            at = end + qsizetype(std::strlen(close));
        }
        // The element's start tag, to its end outside quoted values.
        qsizetype end = at + 1;
        char quote = 0;
        for (; end < head_.size(); ++end) {
            const char c = head_[end];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (end >= head_.size()) return waitOrFail();
        qsizetype name = at + 1;
        while (name < end && !isBlank(head_[name]) && head_[name] != '/' && head_[name] != '>') ++name;
        root_ = head_.mid(at + 1, name - at - 1);
        rootEmpty_ = head_[end - 1] == '/';
        rootSeen_ = true;
        head_.clear();
    }
    void waitOrFail() {
        if (head_.size() >= kHeadMax) fail();
    }
    void fail() {
        rootSeen_ = true;
        root_.clear();
    }

    enum class Tag { More, Other, Row, Cell };
    // What a tag beginning with After (the bytes after its "<", Size of them) is; More when the
    // bytes end before that shows.
    static Tag classify(const char* after, size_t size) {
        const auto delimiter = [](char c) { return isBlank(c) || c == '/' || c == '>'; };
        if (size == 0) return Tag::More;
        if (after[0] == 'c') return size < 2 ? Tag::More : delimiter(after[1]) ? Tag::Cell : Tag::Other;
        if (after[0] != 'r') return Tag::Other;
        static const char row[] = "ow";
        for (size_t i = 1; i < 3; ++i) {
            if (size <= i) return Tag::More;
            if (after[i] != row[i - 1]) return Tag::Other;
        }
        return size < 4 ? Tag::More : delimiter(after[3]) ? Tag::Row : Tag::Other;
    }
    void take(Tag tag) {
        if (tag == Tag::Row) ++rows_;
        if (tag == Tag::Cell) ++cells_;
    }
    void count(const char* data, size_t size) {
        if (carrySize_ > 0) {
            // A tag begun at the end of the last piece: its first bytes and this piece's.
            char joined[sizeof carry_ + 8];
            std::memcpy(joined, carry_, carrySize_);
            const size_t more = std::min(size, sizeof joined - carrySize_);
            std::memcpy(joined + carrySize_, data, more);
            const Tag tag = classify(joined + 1, carrySize_ + more - 1);
            if (tag == Tag::More) {
                std::memcpy(carry_ + carrySize_, data, size);  // fewer bytes than a tag name takes
                carrySize_ += size;
                return;
            }
            take(tag);
            carrySize_ = 0;
        }
        const char* end = data + size;
        for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)))); ++at) {
            const Tag tag = classify(at + 1, size_t(end - at - 1));
            if (tag == Tag::More) {
                carrySize_ = size_t(end - at);
                std::memcpy(carry_, at, carrySize_);
                return;
            }
            take(tag);
        }
    }
    void keepTail(const char* data, size_t size) {
        const size_t keep = std::min(size, size_t(kTailMax));
        tail_.append(data + size - keep, qsizetype(keep));
        if (tail_.size() > kTailMax) tail_.remove(0, tail_.size() - kTailMax);
    }

    static constexpr int kHeadMax = 4096;
    static constexpr int kTailMax = 256;
    bool sheet_;
    QByteArray head_;
    QByteArray root_;
    bool rootSeen_ = false;
    bool rootEmpty_ = false;
    QByteArray tail_;
    char carry_[8] = {};
    size_t carrySize_ = 0;
    qint64 rows_ = 0;
    qint64 cells_ = 0;
};

// An entry of the zip container as its central directory lists it.
struct ZipEntry {
    QByteArray name;
    int method = 0;
    quint32 crc = 0;
    qint64 packed = 0;
    qint64 size = 0;
    qint64 local = 0;
};

constexpr size_t kChunk = 256 * 1024;

// Reads the entry's data at At and checks it inflates to the size and check sum listed, feeding
// what it inflates to Scan; false with Reason.
bool checkEntry(const ReadFile& file, const ZipEntry& entry, qint64 at, PartScan* scan, QString& reason) {
    const QString name = QString::fromUtf8(entry.name);
    std::vector<uchar> in(kChunk), out(kChunk);
    quint32 crc = quint32(crc32(0, nullptr, 0));
    qint64 inflated = 0;
    const auto take = [&](const uchar* data, size_t size) {
        crc = quint32(crc32_z(crc, data, size));
        inflated += qint64(size);
        if (scan) scan->feed(reinterpret_cast<const char*>(data), size);
    };
    qint64 left = entry.packed;
    if (entry.method == 0) {
        while (left > 0) {
            const size_t n = size_t(std::min<qint64>(left, qint64(kChunk)));
            if (!file.read(at, in.data(), n)) return reason = name + QStringLiteral(" is cut short"), false;
            take(in.data(), n);
            at += qint64(n);
            left -= qint64(n);
        }
    } else if (entry.method == Z_DEFLATED) {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return reason = QStringLiteral("no memory to inflate"), false;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (left == 0) break;
                const size_t n = size_t(std::min<qint64>(left, qint64(kChunk)));
                if (!file.read(at, in.data(), n)) break;
                at += qint64(n);
                left -= qint64(n);
                z.next_in = in.data();
                z.avail_in = uInt(n);
            }
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) break;
            take(out.data(), out.size() - z.avail_out);
        }
        const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && left == 0;
        inflateEnd(&z);
        if (!whole) return reason = name + QStringLiteral(" does not inflate whole"), false;
    } else {
        return reason = name + QStringLiteral(" is packed in a way no reader takes"), false;
    }
    if (inflated != entry.size || crc != entry.crc)
        return reason = name + QStringLiteral(" differs from its size or check sum"), false;
    if (scan && !scan->complete()) return reason = name + QStringLiteral(" ends before its last element does"), false;
    return true;
}

}  // namespace

bool sfvel_CheckXlsx(const QString& Path, const TXlsxSheetCounts& Expected, QString& Reason) {
    ReadFile file(Path);
    if (!file.isOpen()) return Reason = platform::fileErrorText(errno), false;
    const qint64 size = file.size();
    // The end record of the central directory: the last 22 bytes of a container without a comment,
    // which is how the library writes it.
    uchar end[22];
    if (size < qint64(sizeof end) || !file.read(size - qint64(sizeof end), end, sizeof end) ||
        le32(end) != 0x06054b50 || le16(end + 20) != 0)
        return Reason = QStringLiteral("the zip container has no end record"), false;
    const int count = le16(end + 10);
    const qint64 listSize = le32(end + 12), listAt = le32(end + 16);
    if (le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 8) != count || count == 0 ||
        listAt + listSize != size - qint64(sizeof end))
        return Reason = QStringLiteral("the zip container's directory is not where its end record says"), false;
    std::vector<uchar> list(size_t(listSize) + 1);
    if (!file.read(listAt, list.data(), size_t(listSize)))
        return Reason = QStringLiteral("the zip container's directory cannot be read"), false;

    std::vector<ZipEntry> entries;
    for (qint64 at = 0; int(entries.size()) < count;) {
        const uchar* e = list.data() + at;
        if (at + 46 > listSize || le32(e) != 0x02014b50) return Reason = QStringLiteral("the zip directory is damaged"), false;
        const int nameSize = le16(e + 28), extra = le16(e + 30), comment = le16(e + 32);
        if (at + 46 + nameSize + extra + comment > listSize) return Reason = QStringLiteral("the zip directory is damaged"), false;
        ZipEntry entry;
        entry.method = le16(e + 10);
        entry.crc = le32(e + 16);
        entry.packed = le32(e + 20);
        entry.size = le32(e + 24);
        entry.local = le32(e + 42);
        entry.name = QByteArray(reinterpret_cast<const char*>(e + 46), nameSize);
        entries.push_back(entry);
        at += 46 + nameSize + extra + comment;
        if (int(entries.size()) == count && at != listSize) return Reason = QStringLiteral("the zip directory is damaged"), false;
    }

    const QByteArray sheetName = "xl/worksheets/sheet1.xml";
    bool sheetSeen = false;
    qint64 used = 0;  // where the data of the entries so far ends
    for (const ZipEntry& entry : entries) {
        const QString name = QString::fromUtf8(entry.name);
        uchar local[30];
        if (entry.local < used || !file.read(entry.local, local, sizeof local) || le32(local) != 0x04034b50)
            return Reason = name + QStringLiteral(" is not where the zip directory says"), false;
        const int nameSize = le16(local + 26), extra = le16(local + 28);
        QByteArray localName(nameSize, '\0');
        if (!file.read(entry.local + 30, localName.data(), size_t(nameSize)) || localName != entry.name)
            return Reason = name + QStringLiteral(" is not where the zip directory says"), false;
        const qint64 data = entry.local + 30 + nameSize + extra;
        if (data + entry.packed > listAt) return Reason = name + QStringLiteral(" runs into the zip directory"), false;
        const bool xml = entry.name.endsWith(".xml") || entry.name.endsWith(".rels");
        const bool sheet = entry.name == sheetName;
        PartScan scan(sheet);
        if (!checkEntry(file, entry, data, xml ? &scan : nullptr, Reason)) return false;
        if (sheet) {
            sheetSeen = true;
            if (scan.rows() != Expected.rows || scan.cells() != Expected.cells)
                return Reason = QStringLiteral("the sheet holds %1 of %2 rows and %3 of %4 cells")
                                    .arg(scan.rows())
                                    .arg(Expected.rows)
                                    .arg(scan.cells())
                                    .arg(Expected.cells),
                       false;
        }
        used = data + entry.packed;
    }
    if (!sheetSeen) return Reason = QStringLiteral("the file has no sheet"), false;
    return true;
}
