#include "SignInFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "platform/FingerprintFakes.h"
#include "platform/Launcher.h"
#include "signin/CMN999A.h"
#include "signin/CMN999C.h"
#include "signin/CMN999D.h"
#include "signin/SysBiometrics.h"
#include "signin/SysLogInForms.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

using Kind = RecordingDialogs::Kind;

// A template as an enrolment stores it: every byte value, NUL and 0xFF among them, and longer
// than the 8,000 bytes of an in-row binary value. The marker names whose it is.
QByteArray storedTemplate(const char* who) {
    QByteArray bytes = QByteArray("TPL:") + who + QByteArray("\0\xff\0", 3);
    for (int i = 0; i < 9000; ++i) bytes += char(i % 256);
    return bytes;
}
// The features of a finger (device "01") and a captured template (device "02").
QByteArray features(const char* who) { return QByteArray("FEAT:") + who + QByteArray("\0\xff", 2); }
QByteArray captured(const char* who) { return QByteArray("CAP:") + who + QByteArray("\xff\0", 2); }

// Nothing of these may reach a dialog, a status text or a file other than the databases.
const QStringList kSecrets = {"TPL:", "FEAT:", "CAP:", "FP-PW-7", "KWT582"};

// CLERK (stored password "FP-PW-7", fingerprint identity 41) on the workstation before sign-in,
// with both fake readers installed.
class FingerprintSignIn : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Session.EXEDesc = QStringLiteral("Velmora Fleet Management");
        Session.EXEVersion = QStringLiteral("14.47.0");
        devices = std::make_unique<platform::FakeFingerprintDevices>();
        platform::setFingerprintDevices(devices.get());
        platform::setLauncher(&launcher);
        companyRows("UPDATE SysUser SET [UserPswd] = 'FP-PW-7', [BioID] = 41 ;");
    }
    void TearDown() override {
        expectNothingSecretShown();
        platform::setLauncher(nullptr);
        platform::setFingerprintDevices(nullptr);
        devices.reset();
        SignInFixture::TearDown();
    }

    platform::FakeFingerprintVerifier& verifier() { return devices->Verifier; }
    platform::FakeFingerprintEngine& engine() { return devices->Engine; }

    void enrolFinger(const QString& user, const QVariant& data) {
        databases.company->exec("INSERT INTO SYSUserBiometrics ([UserCode], [FPData]) VALUES (:u, :d)",
                                {{"u", user}, {"d", data}});
    }
    void enrolFingerprint(int bioID, const QVariant& data) {
        databases.company->exec("INSERT INTO SYSBiometricDetl ([BioID], [FPData]) VALUES (:b, :d)",
                                {{"b", bioID}, {"d", data}});
    }
    // A second user, "CLERK2" (fingerprint identity 42), allowed where CLERK is.
    void addSecondUser() {
        companyRows("INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Status], [UserGroup], [BioID]) VALUES"
                    " ('CLERK2', 'FP-PW-7', 'Clerk Two', 'A', 'SALES', 42) ;"
                    "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK2', '01', 'HQ') ;");
    }

    // Shows a fingerprint form through its launcher and runs script on it; the form's xReturn.
    template <class Form>
    QString showForm(std::function<void(Form&)> script) {
        recorder.formScripts.push_front([script](QDialog& dialog) {
            auto& form = dynamic_cast<Form&>(dialog);
            form.show();
            script(form);
            return form.result();
        });
        return std::is_same_v<Form, TfrmCMN999C> ? slif_DigitalPersonaLogIn() : slif_ZKTecoLogIn();
    }
    QString digitalPersona(std::function<void(TfrmCMN999C&)> script) { return showForm<TfrmCMN999C>(script); }
    QString zkteco(std::function<void(TfrmCMN999D&)> script) { return showForm<TfrmCMN999D>(script); }

    void expectNothingSecretShown() {
        QStringList shown;
        for (const auto& call : recorder.calls) shown << call.message << call.comment << call.logMsg << call.title;
        for (int panel = 1; panel <= 6; ++panel) shown << Session.StatusTexts[panel].Text;
        shown << Session.LastError;
        QDirIterator files(temp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(".db")) continue;  // the databases hold them, as they should
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) shown << QString::fromLatin1(file.readAll());
        }
        for (const QString& text : shown)
            for (const QString& secret : kSecrets)
                EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " shown in: " << text.toStdString();
    }

    std::unique_ptr<platform::FakeFingerprintDevices> devices;
    platform::FakeLauncher launcher;
};

// ---- device "01" ------------------------------------------------------------------------------

TEST_F(FingerprintSignIn, ReaderOneSignsInTheUserOfTheMatchingTemplate) {
    commonRows("INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode]) VALUES"
               " ('VELMORA', 'Branch Company', 0, 'LIVE') ;");
    sg_WriteSession("DBDisplayName", "Main Company");
    enrolFinger("CLERK2", storedTemplate("other"));
    enrolFinger("CLERK", storedTemplate("clerk"));
    verifier().matches = {{features("clerk"), storedTemplate("clerk")}};
    const QString result = digitalPersona([this](TfrmCMN999C& form) {
        EXPECT_EQ(form.xReturn, "START");
        EXPECT_EQ(form.windowTitle(), "Velmora Fleet Management");
        EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN999C");
        EXPECT_EQ(form.StatusBar1->panel(2).Text, "Velmora Fleet Management");
        EXPECT_EQ(form.StatusBar1->panel(3).Text, "Version : 14.47.0");
        EXPECT_EQ(form.lblPlaceFinger->text(), "Place your Finger on the Device");
        EXPECT_EQ(form.lblOR->text(), "OR");
        EXPECT_EQ(form.lblManual->text(), "Cancel to Log-in Manually");
        EXPECT_EQ(form.btnAbort->text(), "Cancel");
        EXPECT_EQ(form.cmbDatabase->toolTip(), "Select Company");
        EXPECT_FALSE(form.Image1->pixmap().isNull());
        ASSERT_EQ(form.cmbDatabase->count(), 2);
        EXPECT_EQ(form.cmbDatabase->itemText(0), "Branch Company");
        EXPECT_EQ(form.cmbDatabase->currentText(), "Main Company");  // the last one signed into
        verifier().finger(features("clerk"));
        EXPECT_EQ(form.sDBDisplayName, "Main Company");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(Session.UserCode, "CLERK");
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.LogInResult, "0");
    // Every stored template reached the reader as the bytes the database holds, in row order.
    ASSERT_EQ(verifier().verified.size(), 2);
    EXPECT_EQ(verifier().verified[0].Template, storedTemplate("other"));
    EXPECT_EQ(verifier().verified[1].Template, storedTemplate("clerk"));
    EXPECT_EQ(verifier().verified[1].Features, features("clerk"));
    // Nothing of the match outlives the form.
    EXPECT_TRUE(BiometricMatch.UserCode.isEmpty());
    EXPECT_TRUE(BiometricMatch.UserPswd.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
}

TEST_F(FingerprintSignIn, ReaderOneFailuresKeepTheFormOpen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after CLERK's template is enrolled
        QByteArray finger;
        const char* database;  // added to the box and chosen; nullptr keeps "Main Company"
        const char* panel;     // panel 1 afterwards, kind "Error"; nullptr: not looked at
        const char* errorNo;   // the system error shown; nullptr: none
        const char* errorText;
        const char* routine;
        const char* box;       // the one message box shown; nullptr: none
        const char* information;
        int verifies;
    };
    const Case cases[] = {
        {"nobody enrolled", [this] { companyRows("DELETE FROM SYSUserBiometrics ;"); },
         features("clerk"), nullptr, "NO Biometric Data FOUND", nullptr, "", "", nullptr, nullptr, 0},
        {"no template matches", {}, features("stranger"), nullptr, "No biometric information found on Database",
         nullptr, "", "", nullptr, nullptr, 1},
        {"matched user not in SysUser",
         [this] {
             companyRows("DELETE FROM SYSUserBiometrics ;");
             enrolFinger("GHOST", storedTemplate("clerk"));
         },
         features("clerk"), nullptr, "User Code NOT FOUND on Database (GHOST)", nullptr, "", "", nullptr, nullptr, 1},
        {"no features", {}, QByteArray(), nullptr, nullptr, nullptr, "", "", nullptr, "Empty Featureset or Template!",
         0},
        {"templates unreadable", [this] { companyRows("DROP TABLE SYSUserBiometrics ;"); },
         features("clerk"), nullptr, nullptr, "SBM-001", "SQL Error on Table: SYSUserBiometrics\r", "sbVerifyID",
         "no such table", nullptr, 0},
        {"reader cannot compare",
         [this] { verifier().failures = {{storedTemplate("clerk"), "Reader unplugged", 77}}; },
         features("clerk"), nullptr, nullptr, "SBM-002", "Reader unplugged : 77", "DPFPVerificationControl1Complete",
         nullptr, nullptr, 1},
        {"users unreadable", [this] { companyRows("DROP TABLE SysUser ;"); }, features("clerk"),
         nullptr, nullptr, "SBM-003", "SQL Error on Table: SysUser :-\r", "sbVerifyUser", "no such table", nullptr, 1},
        {"no database chosen", {}, features("clerk"), "", "Select the Log-In Company", nullptr, "", "", nullptr,
         nullptr, 0},
        {"database not defined", {}, features("clerk"), "Gone Company", "Selected Database has NOT Settings Defined",
         nullptr, "", "", nullptr, nullptr, 0},
        {"refused without a reason", [this] { companyRows("UPDATE SysUser SET [Status] = 'I' ;"); },
         features("clerk"), nullptr, nullptr, nullptr, "", "", "The User as marked as INACTIVE", nullptr, 1},
    };
    for (const auto& c : cases) {
        restart();
        enrolFinger("CLERK", storedTemplate("clerk"));
        verifier().matches = {{features("clerk"), storedTemplate("clerk")}};
        if (c.arrange) c.arrange();
        const QString result = digitalPersona([&](TfrmCMN999C& form) {
            if (c.database) {
                form.cmbDatabase->addItem(c.database);
                form.cmbDatabase->setCurrentIndex(form.cmbDatabase->count() - 1);
            }
            verifier().finger(c.finger);
            EXPECT_TRUE(form.isVisible()) << c.name;
            if (c.database && !*c.database) {
                EXPECT_EQ(form.focusWidget(), form.cmbDatabase) << c.name;
            }
        });
        EXPECT_EQ(result, "START") << c.name;
        EXPECT_TRUE(Session.UserCode.isEmpty()) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_EQ(int(verifier().verified.size()), c.verifies) << c.name;
        if (c.panel) {
            EXPECT_EQ(status(), c.panel) << c.name;
            EXPECT_EQ(statusKind(), "Error") << c.name;
        }
        ASSERT_EQ(recorder.count(Kind::SystemError), c.errorNo ? 1 : 0) << c.name;
        ASSERT_EQ(recorder.count(Kind::MessageBox), c.box ? 1 : 0) << c.name;
        ASSERT_EQ(recorder.count(Kind::Information), c.information ? 1 : 0) << c.name;
        for (const auto& call : recorder.calls) {
            if (call.kind == Kind::SystemError) {
                EXPECT_EQ(call.errorNo, c.errorNo) << c.name;
                EXPECT_TRUE(call.message.contains(c.errorText)) << c.name << ": " << call.message.toStdString();
                EXPECT_EQ(call.prgName, "Uni") << c.name;
                EXPECT_EQ(call.routine, c.routine) << c.name;
            }
            if (call.kind == Kind::MessageBox) {
                EXPECT_TRUE(call.message.contains(c.box)) << c.name << ": " << call.message.toStdString();
            }
            if (call.kind == Kind::Information) {
                EXPECT_EQ(call.message, c.information) << c.name;
                EXPECT_EQ(call.timer, 0) << c.name;
            }
        }
    }
}

TEST_F(FingerprintSignIn, ReaderOneSkipsEnrolmentsWithoutData) {
    enrolFinger("CLERK2", QVariant());
    enrolFinger("CLERK2", QByteArray(""));
    enrolFinger("CLERK", storedTemplate("clerk"));
    addSecondUser();
    verifier().matches = {{features("clerk"), storedTemplate("clerk")}};
    EXPECT_EQ(digitalPersona([this](TfrmCMN999C&) { verifier().finger(features("clerk")); }), "OK");
    EXPECT_EQ(Session.UserCode, "CLERK");
    EXPECT_EQ(verifier().verified.size(), 1);  // the empty ones never reached the reader
}

// ---- device "02" ------------------------------------------------------------------------------

TEST_F(FingerprintSignIn, ReaderTwoStartsTheEngineAndSignsInTheUserOfTheMatchingFingerprint) {
    addSecondUser();
    enrolFingerprint(42, storedTemplate("other"));
    enrolFingerprint(41, storedTemplate("clerk"));
    engine().sensorSN = QStringLiteral("SN-0042");
    engine().isRegister = true;
    engine().matches = {{captured("clerk"), storedTemplate("clerk")}};
    const QString result = zkteco([this](TfrmCMN999D& form) {
        EXPECT_EQ(form.xReturn, "START");
        EXPECT_EQ(form.windowTitle(), "Velmora Fleet Management");
        EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN999D");
        EXPECT_EQ(form.StatusBar1->panel(3).Text, "Version : 14.47.0");
        EXPECT_EQ(form.lblTitle->text(), "Fingerprint Log-In");
        EXPECT_EQ(form.lblPlaceFinger->text(), "Place your Finger on the Device");
        EXPECT_EQ(form.lblManual->text(), "Cancel to Log-in Manually");
        EXPECT_EQ(form.lblSensorSN->text(), "Device Serial No: SN-0042");
        EXPECT_EQ(status(), "Sensor connected");
        EXPECT_EQ(statusKind(), "Msg");
        EXPECT_EQ(engine().calls, QStringList({"CreateFPCacheDB", "FakeFunOn=1", "FPEngineVersion=10", "InitEngine",
                                               "CreateFPCacheDBEx", "CancelEnroll"}));
        EXPECT_EQ(form.sPCHandle, 2);
        engine().capture(true, captured("clerk"));
        EXPECT_EQ(form.sBioID, 41);
        EXPECT_FALSE(form.isVisible());
        // The matched user is not kept once the form has closed.
        EXPECT_TRUE(form.sUser.UserCode.isEmpty());
        EXPECT_TRUE(form.sUser.UserPswd.isEmpty());
    });
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(Session.UserCode, "CLERK");
    EXPECT_EQ(Session.Branch, "HQ");
    ASSERT_EQ(engine().compared.size(), 2);
    for (const auto& comparison : engine().compared) {
        EXPECT_EQ(comparison.Registered, captured("clerk"));
        EXPECT_FALSE(comparison.Learning);
    }
    EXPECT_EQ(engine().compared[0].Verification, storedTemplate("other"));
    EXPECT_EQ(engine().compared[1].Verification, storedTemplate("clerk"));
    // The capture is cancelled and the reader let go when the form closes.
    EXPECT_EQ(engine().calls.mid(engine().calls.size() - 2), QStringList({"CancelCapture", "EndEngine"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
}

TEST_F(FingerprintSignIn, ReaderTwoFailuresKeepTheFormOpen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after fingerprint 41 is enrolled
        bool actionResult;
        QByteArray finger;
        const char* database;  // added to the box and chosen; nullptr keeps "Main Company"
        const char* panel;     // panel 1 afterwards; "Sensor connected" when nothing was shown
        const char* kind;
        const char* errorNo;   // the system error shown; nullptr: none
        const char* routine;
        int comparisons;
    };
    const Case cases[] = {
        {"nobody enrolled", [this] { companyRows("DELETE FROM SYSBiometricDetl ;"); }, true,
         captured("clerk"), nullptr, "Sensor connected", "Msg", nullptr, "", 0},
        {"no fingerprint matches", {}, true, captured("stranger"), nullptr,
         "No biometric information found on Database", "Error", nullptr, "", 1},
        {"matched identity not in SysUser", [this] { companyRows("UPDATE SysUser SET [BioID] = 77 ;"); },
         true, captured("clerk"), nullptr, "User Code NOT FOUND on Database (41)", "Error", nullptr, "", 1},
        {"identity 0 names nobody",
         [this] {
             companyRows("DELETE FROM SYSBiometricDetl ; UPDATE SysUser SET [BioID] = 0 ;");
             enrolFingerprint(0, storedTemplate("clerk"));
         },
         true, captured("clerk"), nullptr, "User Code NOT FOUND on Database (0)", "Error", nullptr, "", 1},
        {"fingerprints unreadable", [this] { companyRows("DROP TABLE SYSBiometricDetl ;"); }, true,
         captured("clerk"), nullptr, "Sensor connected", "Msg", "912M-004", "GetFPData", 0},
        {"users unreadable", [this] { companyRows("DROP TABLE SysUser ;"); }, true,
         captured("clerk"), nullptr, "User Code NOT FOUND on Database (41)", "Error", "SBM-003", "sbVerifyUser", 1},
        {"failed capture", {}, false, captured("clerk"), nullptr, "Sensor connected", "Msg", nullptr, "", 0},
        {"capture without a template", {}, true, QByteArray(), nullptr, "Sensor connected", "Msg", nullptr, "", 0},
        {"no database chosen", {}, true, captured("clerk"), "", "Select the Log-In Company", "Error", nullptr, "", 0},
        {"database not defined", {}, true, captured("clerk"), "Gone Company",
         "Selected Database has NOT Settings Defined", "Error", nullptr, "", 0},
    };
    for (const auto& c : cases) {
        restart();
        enrolFingerprint(41, storedTemplate("clerk"));
        engine().matches = {{captured("clerk"), storedTemplate("clerk")}};
        if (c.arrange) c.arrange();
        const QString result = zkteco([&](TfrmCMN999D& form) {
            if (c.database) {
                form.cmbDatabase->addItem(c.database);
                form.cmbDatabase->setCurrentIndex(form.cmbDatabase->count() - 1);
            }
            engine().capture(c.actionResult, c.finger);
            EXPECT_TRUE(form.isVisible()) << c.name;
            EXPECT_TRUE(form.sUser.UserPswd.isEmpty()) << c.name;
            if (c.database && !*c.database) {
                EXPECT_EQ(form.focusWidget(), form.cmbDatabase) << c.name;
            }
        });
        EXPECT_EQ(result, "START") << c.name;
        EXPECT_TRUE(Session.UserCode.isEmpty()) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_EQ(int(engine().compared.size()), c.comparisons) << c.name;
        EXPECT_EQ(status(), c.panel) << c.name;
        EXPECT_EQ(statusKind(), c.kind) << c.name;
        EXPECT_EQ(recorder.count(Kind::MessageBox), 0) << c.name;
        ASSERT_EQ(recorder.count(Kind::SystemError), c.errorNo ? 1 : 0) << c.name;
        for (const auto& call : recorder.calls) {
            if (call.kind != Kind::SystemError) continue;
            EXPECT_EQ(call.errorNo, c.errorNo) << c.name;
            EXPECT_TRUE(call.message.contains("no such table")) << c.name << ": " << call.message.toStdString();
            EXPECT_EQ(call.routine, c.routine) << c.name;
        }
    }
}

TEST_F(FingerprintSignIn, ReaderTwoThatDoesNotStartCanOnlyBeCancelled) {
    enrolFingerprint(41, storedTemplate("clerk"));
    engine().initResult = -2;
    engine().matches = {{captured("clerk"), storedTemplate("clerk")}};
    const QString result = zkteco([this](TfrmCMN999D& form) {
        EXPECT_EQ(engine().calls,
                  QStringList({"CreateFPCacheDB", "FakeFunOn=1", "FPEngineVersion=10", "InitEngine", "EndEngine"}));
        EXPECT_EQ(status(), "Initialializing Biometric Sensor FAILED");
        EXPECT_EQ(statusKind(), "Error");
        EXPECT_TRUE(form.lblSensorSN->text().isEmpty());
        engine().capture(true, captured("clerk"));
        EXPECT_TRUE(engine().compared.isEmpty());
        EXPECT_TRUE(form.isVisible());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form.cmbDatabase, &esc);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(result, "CANCEL");
    // The capture is cancelled; the engine, ended after the failed start, is not ended twice.
    EXPECT_EQ(engine().calls.last(), "CancelCapture");
    EXPECT_EQ(engine().calls.count("EndEngine"), 1);
}

TEST_F(FingerprintSignIn, ReaderTwoReportsTheQualityAndDrawsTheFinger) {
    struct Case {
        bool registering;
        int enrollIndex;
        int quality;
        int lastQuality;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, 0, 85, " Fingerprint quality good, quality=85"},
        {false, 0, -1, 12, " Fingerprint quality not good, Suspicious fingerprints, quality=12"},
        {false, 0, 3, 30, " Fingerprint quality not good, quality=30"},
        {true, 2, 0, 70, "Register status: still press finger 2 times! Fingerprint quality good, quality=70"},
    };
    TfrmCMN999D form;
    form.show();
    for (const auto& c : cases) {
        engine().isRegister = c.registering;
        engine().enrollIndex = c.enrollIndex;
        engine().lastQuality = c.lastQuality;
        engine().featureInfo(c.quality);
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(statusKind(), "Alert");
    }

    engine().image = QImage(40, 50, QImage::Format_RGB32);
    engine().image.fill(Qt::red);
    engine().imageReceived();
    EXPECT_EQ(form.FingerImage.size(), QSize(40, 50));
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(39, 49), QColor(Qt::red));
    form.btnAbortClick();
    EXPECT_EQ(form.xReturn, "CANCEL");
}

// ---- what both forms share ----------------------------------------------------------------------

// Lays CLERK's finger on the reader of the form's kind.
struct Reader {
    const char* name;
    bool one;  // device "01"; else "02"
};
const Reader kReaders[] = {{"reader 01", true}, {"reader 02", false}};

class FingerprintSignInBoth : public FingerprintSignIn {
protected:
    void enrolClerk(const Reader& r) {
        if (r.one) {
            enrolFinger("CLERK", storedTemplate("clerk"));
            verifier().matches = {{features("clerk"), storedTemplate("clerk")}};
        } else {
            enrolFingerprint(41, storedTemplate("clerk"));
            engine().matches = {{captured("clerk"), storedTemplate("clerk")}};
        }
    }
    void fingerOn(const Reader& r) {
        if (r.one)
            verifier().finger(features("clerk"));
        else
            engine().capture(true, captured("clerk"));
    }
    // Shows the reader's form; during it, script gets the form and lays fingers with fingerOn.
    QString showFormOf(const Reader& r, std::function<void(TBiometricForm&)> script) {
        if (r.one) return digitalPersona([script](TfrmCMN999C& form) { script(form); });
        return zkteco([script](TfrmCMN999D& form) { script(form); });
    }
};

TEST_F(FingerprintSignInBoth, DefaultPasswordIsChangedBeforeTheFormCloses) {
    for (const Reader& r : kReaders) {
        restart();
        companyRows("UPDATE SysUser SET [UserPswd] = 'KWT582' ;");
        enrolClerk(r);
        // A finger laid on while the change is open is not matched; the change is cancelled.
        recorder.formScripts.push_back([&](QDialog& dialog) {
            auto& change = dynamic_cast<TfrmCMN999A&>(dialog);
            change.show();
            fingerOn(r);
            change.btnCancelClick();
            return change.result();
        });
        const QString result = showFormOf(r, [&](TBiometricForm& form) {
            fingerOn(r);
            EXPECT_EQ(r.one ? verifier().verified.size() : engine().compared.size(), 1) << r.name;
            EXPECT_EQ(formsOf("TfrmCMN999A"), 1) << r.name;
            // A cancelled change stays on the form, the session filled by the sign-in.
            EXPECT_TRUE(form.isVisible()) << r.name;
            EXPECT_EQ(form.xReturn, "START") << r.name;
            EXPECT_EQ(Session.UserCode, "CLERK") << r.name;
            forcedChangeAnswers(true);
            fingerOn(r);
        });
        EXPECT_EQ(result, "OK") << r.name;
        EXPECT_EQ(formsOf("TfrmCMN999A"), 2) << r.name;
        EXPECT_EQ(databases.company->query("SELECT [UserPswd] FROM SysUser WHERE [UserCode] = 'CLERK'")
                      .text(0, "UserPswd"),
                  "NEWPW1")
            << r.name;
    }
}

TEST_F(FingerprintSignInBoth, ExpiredOrUndatedPasswordIsChangedToo) {
    for (const Reader& r : kReaders) {
        for (const char* date : {"2024/02/01", ""}) {
            restart();
            companyRows(QString("UPDATE SysUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = 28 ;"
                                "UPDATE SysUser SET [PswdDate] = '%1' ;")
                            .arg(date));
            enrolClerk(r);
            forcedChangeAnswers(true);
            EXPECT_EQ(showFormOf(r, [&](TBiometricForm&) { fingerOn(r); }), "OK") << r.name << " " << date;
            EXPECT_EQ(formsOf("TfrmCMN999A"), 1) << r.name << " " << date;
            EXPECT_EQ(Session.PswdDate, "2024/03/01") << r.name;
        }
    }
}

TEST_F(FingerprintSignInBoth, RefusedSignInWaitsForTheNextFinger) {
    for (const Reader& r : kReaders) {
        restart();
        companyRows("DELETE FROM SysUserComp ;");
        enrolClerk(r);
        const QString refusal = "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : HQ";
        const QString result = showFormOf(r, [&](TBiometricForm& form) {
            fingerOn(r);
            EXPECT_TRUE(form.isVisible()) << r.name;
            if (r.one) {
                // Device "01" says so in a box, device "02" on the status bar.
                ASSERT_EQ(recorder.count(Kind::MessageBox), 1) << r.name;
                EXPECT_EQ(recorder.last().message, "System Log-In ERROR\r\r" + refusal);
                EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
            } else {
                EXPECT_EQ(recorder.count(Kind::MessageBox), 0) << r.name;
                EXPECT_EQ(status(), refusal);
                EXPECT_EQ(statusKind(), "Error");
            }
            EXPECT_EQ(Session.LogInResult, "1");
            companyRows("INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK', '01', 'HQ') ;");
            fingerOn(r);
        });
        EXPECT_EQ(result, "OK") << r.name;
        EXPECT_EQ(Session.UserCode, "CLERK") << r.name;
    }
}

TEST_F(FingerprintSignInBoth, FirstMatchingRowWins) {
    for (const Reader& r : kReaders) {
        restart();
        addSecondUser();
        // CLERK2 enrolled first, with a template that matches CLERK's finger as well.
        if (r.one) {
            enrolFinger("CLERK2", storedTemplate("both"));
            enrolFinger("CLERK", storedTemplate("clerk"));
            verifier().matches = {{features("clerk"), storedTemplate("both")}, {features("clerk"), storedTemplate("clerk")}};
        } else {
            enrolFingerprint(42, storedTemplate("both"));
            enrolFingerprint(41, storedTemplate("clerk"));
            engine().matches = {{captured("clerk"), storedTemplate("both")}, {captured("clerk"), storedTemplate("clerk")}};
        }
        EXPECT_EQ(showFormOf(r, [&](TBiometricForm&) { fingerOn(r); }), "OK") << r.name;
        EXPECT_EQ(Session.UserCode, "CLERK2") << r.name;
        EXPECT_EQ(r.one ? verifier().verified.size() : engine().compared.size(), 1) << r.name;
    }
}

// ---- the chooser --------------------------------------------------------------------------------

TEST_F(FingerprintSignIn, ChooserShowsTheFormOfAnInstalledReaderThenThePasswordForm) {
    struct Case {
        const char* active;
        const char* device;
        bool installed;  // the fake readers; else the machine's own registry (none on Linux)
        QStringList forms;
    };
    const Case cases[] = {
        {"Y", "01", true, {"TfrmCMN999C", "TfrmCMN999"}},
        {"Y", "02", true, {"TfrmCMN999D", "TfrmCMN999"}},
        {"Y", "01", false, {"TfrmCMN999"}},
        {"Y", "02", false, {"TfrmCMN999"}},
        {"Y", "03", true, {"TfrmCMN999"}},
        {"Y", "1", true, {"TfrmCMN999"}},
        {"N", "01", true, {"TfrmCMN999"}},
        {"y", "02", true, {"TfrmCMN999"}},
        {"", "", true, {"TfrmCMN999"}},
    };
    for (const auto& c : cases) {
        recorder.clear();
        Session.BDActive = c.active;
        Session.BDDeviceCode = c.device;
        platform::setFingerprintDevices(c.installed ? devices.get() : nullptr);
        // Every form closes without a sign-in.
        EXPECT_FALSE(slif_LogIn()) << c.active << "/" << c.device;
        QStringList shown;
        for (const auto& call : recorder.calls)
            if (call.kind == Kind::Form) shown << call.formClass;
        EXPECT_EQ(shown, c.forms) << c.active << "/" << c.device << " " << shown.join(",").toStdString();
    }
    EXPECT_TRUE(launcher.calls.empty());

    // A fingerprint sign-in needs no password form and is followed by the day-end check.
    platform::setFingerprintDevices(devices.get());
    recorder.clear();
    Session.BDActive = "Y";
    Session.BDDeviceCode = "02";
    enrolFingerprint(41, storedTemplate("clerk"));
    engine().matches = {{captured("clerk"), storedTemplate("clerk")}};
    recorder.formScripts.push_back([this](QDialog& dialog) {
        dialog.show();
        engine().capture(true, captured("clerk"));
        return dialog.result();
    });
    EXPECT_TRUE(slif_LogIn());
    EXPECT_EQ(formsOf("TfrmCMN999D"), 1);
    EXPECT_EQ(formsOf("TfrmCMN999"), 0);
    EXPECT_EQ(databases.company->query("SELECT [RunDate] FROM SYSEODLog").text(0, "RunDate"), "2024/02/29");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "velEOD");
}

}  // namespace
