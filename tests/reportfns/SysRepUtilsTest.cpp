/*
 * Tests `registry` after both families are registered: each listed function's order, category,
 * declaration and parameter flag; the answers of the names the second family took over; SecToTime;
 * and ImgPath. ImgPath returns the logo path in the session's image folder and, when the logo is
 * missing, moves its .bak copy into place, but only for an absolute Windows folder. ImgPathTest
 * maps that folder onto a real directory, so the effect on files can be checked.
 */
#include "ReportFixture.h"

#include <QDir>

#include <limits>

namespace {

class SysRepUtilsTest : public ReportFixture {};

// The category texts each family reports for its functions, compared against the registry listing
// below.
const char* const kFirst = "Velmora Functions";
const char* const kSecond = "Zorvik Functions";

// The listing keeps the first family's 57 names in their order. 11 of them (CompanyName,
// BranchName, UserName, Version, ReportName, AmtInWords, SelectionCriteria and GetTenderType1–4)
// are replaced in place by the second family, and ImgPath and SecToTime are appended at the end,
// so 13 entries carry the second category. ImgPath's declaration names ImagePath, which shows that
// the listed name comes from registration, not from the declaration.
TEST_F(SysRepUtilsTest, RegistryAfterBothFamilies) {
    const struct {
        const char* name;
        const char* category;
        const char* declaration;
        bool hasParams;
    } expected[] = {
        {"CompanyName", kSecond, "function CompanyName : String;", false},
        {"CompanyNameOnly", kFirst, "function CompanyNameOnly :String;", true},
        {"CompanyAddress", kFirst, "function CompanyAddress :String;", true},
        {"CompanyAddress01", kFirst, "function CompanyAddress01 :String;", true},
        {"CompanyAddress02", kFirst, "function CompanyAddress02 :String;", true},
        {"CompanyAddress03", kFirst, "function CompanyAddress03 :String;", true},
        {"CompanyAddress04", kFirst, "function CompanyAddress04 :String;", true},
        {"CompanyPhone", kFirst, "function CompanyPhone :String;", true},
        {"CompanyFax", kFirst, "function CompanyFax :String;", true},
        {"CompanyEMail", kFirst, "function CompanyEMail :String;", true},
        {"CompanyVATNo", kFirst, "function CompanyVATNo :String;", true},
        {"CompanyRegNo", kFirst, "function CompanyRegNo :String;", true},
        {"CompanyWebSite", kFirst, "function CompanyWebSite :String;", true},
        {"CompanyBankDetails", kFirst, "function CompanyBankDetails:String;", true},
        {"CompanyBankName", kFirst, "function CompanyBankName:String;", true},
        {"CompanyBankBranchName", kFirst, "function CompanyBankBranchName:String;", true},
        {"CompanyBankBranchCode", kFirst, "function CompanyBankBranchCode:String;", true},
        {"CompanyBankAccNo", kFirst, "function CompanyBankAccNo:String;", true},
        {"CompanyBankAccName", kFirst, "function CompanyBankAccName:String;", true},
        {"BranchName", kSecond, "function BranchName : String;", false},
        {"BranchNameOnly", kFirst, "function BranchNameOnly :String;", true},
        {"BranchShortName", kFirst, "function BranchShortName :String;", true},
        {"BranchSpecificAddress", kFirst, "function BranchSpecificAddress :String;", true},
        {"BranchAddress01", kFirst, "function BranchAddress01 :String;", true},
        {"BranchAddress02", kFirst, "function BranchAddress02 :String;", true},
        {"BranchAddress03", kFirst, "function BranchAddress03 :String;", true},
        {"BranchAddress04", kFirst, "function BranchAddress04 :String;", true},
        {"BranchTelephone", kFirst, "function BranchTelephone :String;", true},
        {"BranchFax", kFirst, "function BranchFax:String;", true},
        {"BranchEMail", kFirst, "function BranchEMail :String;", true},
        {"BranchWebSite", kFirst, "function BranchWebSite :String;", true},
        {"BranchBankName", kFirst, "function BranchBankName:String;", true},
        {"BranchBankBranchName", kFirst, "function BranchBankBranchName:String;", true},
        {"BranchBankBranchCode", kFirst, "function BranchBankBranchCode:String;", true},
        {"BranchBankAccNo", kFirst, "function BranchBankAccNo:String;", true},
        {"BranchBankAccName", kFirst, "function BranchBankAccName:String;", true},
        {"BranchVATNo", kFirst, "function BranchVATNo :String;", true},
        {"BranchRegNo", kFirst, "function BranchRegNo :String;", true},
        {"WHName", kFirst, "function WHName(aCompany: String; aBranch: String; aWH: String): string;", true},
        {"UserName", kSecond, "function UserName :String;", false},
        {"Version", kSecond, "function Version : string;", false},
        {"ReportName", kSecond, "function ReportName : String;", false},
        {"GetSmallImage", kFirst, "function GetSmallImage : String;", false},
        {"GetLargeImage", kFirst, "function GetLargeImage : String;", false},
        {"AmtInWords", kSecond, "function AmtInWords(aAmount : String): String;", true},
        {"GetLblType", kFirst, "function GetLblType :String;", true},
        {"GetDebtorBalance", kFirst, "function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;", true},
        {"RePrint", kFirst, "function RePrint : Boolean;", true},
        {"SelectionCriteria", kSecond, "function SelectionCriteria : String;", false},
        {"SelectionCriteriaLines", kFirst, "function SelectionCriteriaLines : Integer;", true},
        {"GetMessage", kFirst, "function GetMessage(aModCode: String; aMsgCode: String): String;", true},
        {"GetDBBranchName", kFirst, "function GetDBBranchName(aCompany: String; aBranch: String): String;", true},
        {"GetTenderType1", kSecond, "function GetTenderType1 :String;", false},
        {"GetTenderType2", kSecond, "function GetTenderType2 :String;", false},
        {"GetTenderType3", kSecond, "function GetTenderType3 :String;", false},
        {"GetTenderType4", kSecond, "function GetTenderType4 :String;", false},
        {"DefaultCashAccount", kFirst, "function DefaultCashAccount :String;", true},
        {"ImgPath", kSecond, "function ImagePath : string;", false},
        {"SecToTime", kSecond, "function SecToTime(aSeconds : Integer ): String;", true},
    };
    const std::vector<TraFunctionInfo> listed = registry.Functions();
    // ASSERT rather than EXPECT, so the loop never indexes past the end of `expected`.
    ASSERT_EQ(listed.size(), std::size(expected));
    int second = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].Name, expected[i].name) << i;
        EXPECT_EQ(listed[i].Category, expected[i].category) << expected[i].name;
        EXPECT_EQ(listed[i].Declaration, expected[i].declaration) << expected[i].name;
        EXPECT_EQ(listed[i].HasParams, expected[i].hasParams) << expected[i].name;
        // The bool adds 1 for each second-family entry.
        second += listed[i].Category == kSecond;
    }
    EXPECT_EQ(second, 13);

    // The first family alone: its own category for all 57 names.
    const std::vector<TraFunctionInfo> firstOnly = first.Functions();
    EXPECT_EQ(firstOnly.size(), 57u);
    for (const TraFunctionInfo& f : firstOnly) EXPECT_EQ(f.Category, kFirst) << f.Name.toStdString();
}

TEST_F(SysRepUtilsTest, TheSecondFamilyAnswersTheNamesItTookOver) {
    for (const char* mode : {"", "W"}) {
        Session.RepCompanyMode = mode;
        // The second family's CompanyName ignores RepCompanyMode, unlike the first family's, which
        // switches to the alternative company in mode "W".
        EXPECT_EQ(text("CompanyName"), "Velmora Trading") << mode;
        // The second family brackets the branch code ("[001] - Head Office"), where the first
        // family gives "001-Head Office".
        EXPECT_EQ(text("BranchName"), "[001] - Head Office");
        EXPECT_EQ(text("Version"), "[14.47.00]");
        EXPECT_EQ(text("ReportName"), "(DEB101) - Statements");
        EXPECT_EQ(text("UserName"), "[ANNA] - Anna Smith");
    }
    // The first family's names that were not taken over keep its answers.
    EXPECT_EQ(text("CompanyNameOnly"), "Alt Holdings");
    EXPECT_EQ(text("CompanyAddress01"), "9 Side St");
    EXPECT_EQ(text("BranchNameOnly"), "Head Office");
}

TEST_F(SysRepUtilsTest, SecondsAsATime) {
    // Hours are not wrapped at 24 and have at least two digits. A negative count gives "-" before
    // the fields of its magnitude. qint32's maximum 2147483647 is 596523×3600 + 14×60 + 7, and its
    // minimum is one second more in magnitude, so the magnitude must be computed without
    // overflowing 32 bits.
    const struct {
        qint64 seconds;
        const char* time;
    } cases[] = {
        {3661, "01:01:01"},
        {0, "00:00:00"},
        {59, "00:00:59"},
        {360000, "100:00:00"},
        {-3661, "-01:01:01"},
        {-59, "-00:00:59"},
        {std::numeric_limits<qint32>::max(), "596523:14:07"},
        {std::numeric_limits<qint32>::min(), "-596523:14:08"},
    };
    for (const auto& c : cases) EXPECT_EQ(text("SecToTime", {c.seconds}), c.time) << c.seconds;
}

class ImgPathTest : public SysRepUtilsTest {
protected:
    // Each test starts with an existing, empty images folder, so the isEmpty check and the file
    // writes have a place to work in.
    void SetUp() override {
        SysRepUtilsTest::SetUp();
        Session.ImageFolder = "C:\\Velmora\\IMAGES\\";  // the folder is "Images": letter case does not count
        QDir().mkpath(images());
    }
    // The on-disk folder the session's image folder refers to; put writes into this same folder.
    QString images() const { return driveC() + "/Velmora/Images"; }
    QByteArray content(const QString& file) const {
        QFile f(images() + "/" + file);
        // "(missing)" stands for an absent file, so a file that exists but is empty still counts
        // as present.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void put(const QString& file, const QByteArray& bytes) { writeFile("drive_c/Velmora/Images/" + file, bytes); }
};

TEST_F(ImgPathTest, TheBakCopyMovesIntoPlaceWhenTheLogoIsMissing) {
    put("QBZLogo1.jpg.bak", "backup");
    // The returned path keeps the session's own spelling of the folder, while the file is found in
    // "Images" on disk.
    EXPECT_EQ(text("ImgPath"), "C:\\Velmora\\IMAGES\\QBZLogo1.jpg");
    EXPECT_EQ(content("QBZLogo1.jpg"), "backup");
    // The .bak is moved rather than copied: the logo takes its bytes and the .bak file is gone.
    EXPECT_EQ(content("QBZLogo1.jpg.bak"), "(missing)");
}

TEST_F(ImgPathTest, APresentLogoAndMissingFilesAreLeftAlone) {
    // With neither file present the path is still returned, and no file is created.
    EXPECT_EQ(text("ImgPath"), "C:\\Velmora\\IMAGES\\QBZLogo1.jpg");
    EXPECT_TRUE(QDir(images()).isEmpty());

    put("QBZLogo1.jpg", "logo");
    put("QBZLogo1.jpg.bak", "backup");
    // When the logo exists, a .bak next to it is neither moved nor used to overwrite it.
    EXPECT_EQ(text("ImgPath"), "C:\\Velmora\\IMAGES\\QBZLogo1.jpg");
    EXPECT_EQ(content("QBZLogo1.jpg"), "logo");
    EXPECT_EQ(content("QBZLogo1.jpg.bak"), "backup");
}

// A folder that is not an absolute Windows path would name files in whatever folder the program
// runs in: the path is given, nothing is moved.
TEST_F(ImgPathTest, NoMoveOutsideAnAbsoluteFolder) {
    const QString previous = QDir::currentPath();
    // The working folder becomes the images folder, so a relative image folder would resolve to
    // the same files, and any move would show in the checks below.
    ASSERT_TRUE(QDir::setCurrent(images()));
    put("QBZLogo1.jpg.bak", "backup");
    put("Logos/QBZLogo1.jpg.bak", "relative backup");
    for (const char* folder : {"", "Logos\\"}) {
        Session.ImageFolder = folder;
        // The result is the folder text followed directly by the file name, so an empty folder
        // gives the bare name.
        EXPECT_EQ(text("ImgPath"), QString(folder) + "QBZLogo1.jpg");
    }
    // The working folder is restored before the checks, because content() uses the absolute images
    // path and other tests rely on the previous folder.
    QDir::setCurrent(previous);
    EXPECT_EQ(content("QBZLogo1.jpg.bak"), "backup");
    EXPECT_EQ(content("QBZLogo1.jpg"), "(missing)");
    EXPECT_EQ(content("Logos/QBZLogo1.jpg.bak"), "relative backup");
    EXPECT_EQ(content("Logos/QBZLogo1.jpg"), "(missing)");
}

}  // namespace
