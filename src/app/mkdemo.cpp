// Creates the demo folder: a drive C with the machine configuration file and the
// embedded common, company and local databases.
//
//   velflt-mkdemo FOLDER           builds FOLDER/drive_c and FOLDER/app, prints the demo sign-in
//   velflt-mkdemo --print FOLDER   prints the demo sign-in of an existing demo folder
//
// The program then runs with VELMORA_DRIVE_C=FOLDER/drive_c and VELMORA_APP_FOLDER=FOLDER/app.

#include "app/SourceTree.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "db/Connection.h"
#include "platform/WindowsPaths.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

const char* const kConfigWindowsPath = "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\MSHelp16\\MSHelp16.cnf";
const char* const kCommonFile = "VelmoraCommon.db";
const char* const kCompanyFile = "VelmoraCompany.db";
const char* const kLocalFile = "VelmoraTill.db";
const char* const kDemoDatabase = "Velmora Demo Fleet";  // its display name in data/demo/common.sql
const char* const kTillSession = "VF-001";              // the [Till] company and branch below

// The program creates these at start-up as well; the demo has them from the beginning.
const QStringList kSubfolders = {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};

struct Failure : std::exception {
    explicit Failure(QString m) : message(std::move(m)) {}
    QString message;
};

QString sourceFile(const QString& relative) { return sourceTreeFile(relative); }

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure("cannot read " + path);
    return QString::fromUtf8(f.readAll());
}

void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw Failure("cannot write " + path);
}

std::unique_ptr<db::Connection> openDatabase(const QString& folder, const QString& file, bool create) {
    return db::openConnection(db::embeddedSettings(folder, file, create));
}

void runScript(db::Connection& connection, const QString& relative) {
    try {
        connection.execBatch(readText(sourceFile(relative)));
    } catch (const db::Error& e) {
        throw Failure(relative + ": " + e.message());
    }
}

// The version text the program shows and records: major, minor and release, the last two in two digits.
QString programVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(VELFLT_VERSION_MAJOR)
        .arg(VELFLT_VERSION_MINOR, 2, 10, QLatin1Char('0'))
        .arg(VELFLT_VERSION_PATCH, 2, 10, QLatin1Char('0'));
}

QString machineConfig() {
    return QStringLiteral(
               "[System]\r\nFormat=0\r\n\r\n"
               "[Common]\r\nConnector=SQLite\r\nHost=\r\nDBName=%1\r\nOnAzure=N\r\n\r\n"
               "[Local]\r\nConnector=SQLite\r\nHost=\r\nDBName=%2\r\nStandAloneTill=N\r\nOnAzure=N\r\n\r\n"
               "[Till]\r\nCompany=VF\r\nBranch=001\r\n\r\n"
               "[HelpDevice]\r\nDeviceActive=N\r\nBDActive=N\r\n")
        .arg(QString::fromLatin1(kCommonFile), QString::fromLatin1(kLocalFile));
}

// The background picture of the sign-in form: a road through green hills under a morning sky with
// a delivery truck on it, drawn here for the demo. The form stretches it behind its fields, which
// stand on the lower part.
QByteArray signInPicture() {
    QImage image(640, 380, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x3A, 0x7B, 0xC8));
    sky.setColorAt(1, QColor(0xCF, 0xE6, 0xF7));
    p.fillRect(image.rect(), sky);
    // The form's fields cover the lower part: the scene stands in the upper half.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF4, 0xC2));
    p.drawEllipse(QPointF(520, 52), 30, 30);  // the sun
    p.setBrush(QColor(0x6E, 0xA8, 0x5C));
    p.drawEllipse(QRectF(-120, 110, 520, 160));
    p.setBrush(QColor(0x58, 0x94, 0x4A));
    p.drawEllipse(QRectF(260, 100, 560, 180));
    p.setBrush(QColor(0x4A, 0x82, 0x3E));
    p.drawRect(QRectF(0, 160, 640, 220));
    QPainterPath road;
    road.moveTo(300, 160);
    road.lineTo(340, 160);
    road.lineTo(600, 380);
    road.lineTo(40, 380);
    road.closeSubpath();
    p.fillPath(road, QColor(0x4B, 0x4B, 0x50));
    p.setPen(QPen(QColor(0xF2, 0xD1, 0x3C), 3, Qt::DashLine));
    p.drawLine(QPointF(320, 162), QPointF(320, 380));
    // The truck, on the road's left lane.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x2A, 0x2A));
    p.drawRoundedRect(QRectF(170, 150, 100, 48), 4, 4);
    p.setBrush(QColor(0x24, 0x4E, 0x9A));
    p.drawRoundedRect(QRectF(270, 164, 36, 34), 5, 5);
    p.setBrush(QColor(0xBF, 0xDD, 0xF2));
    p.drawRect(QRectF(280, 169, 20, 11));
    p.setBrush(QColor(0x1E, 0x1E, 0x1E));
    for (const qreal x : {190.0, 248.0, 290.0}) p.drawEllipse(QPointF(x, 200), 9, 9);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw Failure("cannot draw the sign-in picture");
    return bytes;
}

void printSignIn(const QString& appFolder) {
    auto company = openDatabase(appFolder, kCompanyFile, false);
    const db::ResultSet users =
        company->query("SELECT [UserCode], [UserPswd] FROM SysUser WITH (NOLOCK) WHERE [Status] = 'A' ORDER BY [UserCode]");
    if (users.isEmpty())
        throw Failure("the demo company database has no active user");
    for (int i = 0; i < users.rowCount(); ++i)
        std::printf("Demo sign-in: user code %s, password %s\n", qPrintable(users.text(i, "UserCode")),
                    qPrintable(users.text(i, "UserPswd")));
}

void build(const QString& root) {
    const QString appFolder = root + QStringLiteral("/app/");
    // An existing demo is never overwritten: its databases may hold the user's own rows.
    for (const char* file : {kCommonFile, kCompanyFile, kLocalFile})
        if (QFileInfo::exists(appFolder + file))
            throw Failure(appFolder + file + " already exists; remove the demo folder to build it again");

    for (const QString& sub : kSubfolders)
        if (!QDir().mkpath(appFolder + sub))
            throw Failure("cannot create " + appFolder + sub);
    writeText(platform::nativePath(QString::fromLatin1(kConfigWindowsPath)), machineConfig());

    auto common = openDatabase(appFolder, kCommonFile, true);
    runScript(*common, "data/suite/common.sql");
    runScript(*common, "data/demo/common.sql");
    common->exec(
        "INSERT INTO zcVersions ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) "
        "VALUES (:suite, :pgm, :desc, :version, :date, :pc)",
        {{"suite", "VELMORA"},
         {"pgm", "velFLT"},
         {"desc", "Velmora Fleet Management"},
         {"version", programVersion()},
         {"date", QDate::currentDate().toString("yyyy/MM/dd")},
         {"pc", "DEMO-PC"}});

    common->exec("UPDATE zcSettings SET [Img02] = :img WHERE [DisplayName] = :name",
                 {{"img", signInPicture()}, {"name", QString::fromLatin1(kDemoDatabase)}});

    auto company = openDatabase(appFolder, kCompanyFile, true);
    runScript(*company, "data/suite/company.sql");
    runScript(*company, "data/demo/company.sql");

    // The workstation has signed in to the demo database before: the sign-in form preselects it
    // and shows its picture from the first start.
    Session.AppFolder = appFolder;
    Session.ModCode = QStringLiteral("FLT");
    Session.SessionName = QString::fromLatin1(kTillSession);
    try {
        sg_WriteSession(QStringLiteral("DBDisplayName"), QString::fromLatin1(kDemoDatabase));
    } catch (const std::exception& e) {
        throw Failure(QStringLiteral("cannot write the session file: ") + QString::fromUtf8(e.what()));
    }

    // The local till database starts empty; the program brings it to its schema at sign-in.
    openDatabase(appFolder, kLocalFile, true);
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool printOnly = !args.isEmpty() && args.first() == QLatin1String("--print");
    if (printOnly)
        args.removeFirst();
    if (args.size() != 1 || args.first().isEmpty()) {
        std::fprintf(stderr, "usage: velflt-mkdemo [--print] FOLDER\n");
        return 2;
    }
    const QString root = QDir::cleanPath(QDir::current().absoluteFilePath(args.first()));
    // Drive C of the demo, so that the configuration file lands where the program looks for it.
    qputenv("VELMORA_DRIVE_C", (root + QStringLiteral("/drive_c")).toLocal8Bit());
    try {
        if (!printOnly) {
            build(root);
            std::printf("Demo created in %s\n", qPrintable(root));
        }
        printSignIn(root + QStringLiteral("/app/"));
    } catch (const Failure& f) {
        std::fprintf(stderr, "velflt-mkdemo: %s\n", qPrintable(f.message));
        return 1;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "velflt-mkdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
