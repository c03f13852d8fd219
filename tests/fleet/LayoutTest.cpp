// Every form of the program, opened as the user meets it on a 1366 x 768 screen (the tests' offscreen
// screen), fits that screen with its frame and shows its captions, buttons, panels, combo items and
// title whole at the offscreen font.

#include "MainWindowFixture.h"

#include "core/CMNForm.h"
#include "core/SysStatusBar.h"
#include "fleet/FleetEditor.h"
#include "fleet/FormCatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTest>

#include <map>
#include <set>

namespace {

class Layout : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The suite's modules, and the branches the session's branch shares.
        commonRows(
            "INSERT INTO zcModules ([Suite], [ModCode], [ModName], [EXEName], [Swop]) VALUES"
            " ('VELMORA', 'STK', 'Stock Control', 'velSTK.exe', 'Y'), ('VELMORA', 'GLG', 'General Ledger', 'velGLG.exe', 'Y') ;");
        companyRows(
            "INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]) VALUES"
            " ('01', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ') ;");
        // The code tables and a vehicle with every field filled, the first of the list.
        companyRows(
            "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
            " ('01','FLTVHT','LDV','LIGHT DELIVERY VEHICLE'), ('01','FLTVHT','SEDAN','PASSENGER SEDAN'),"
            " ('01','FLTFUL','LPG','LIQUID PETROLEUM GAS'), ('01','FLTTRT','AMT','AUTOMATED MANUAL') ;"
            "INSERT INTO GLGCostCenterMaster (CO, CostCenter, Description) VALUES ('01','DEL','DELIVERIES NORTH') ;"
            "INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo, Description, VehicleType, Make, Model, Year, VINNo,"
            " EngineNo, FuelType, FuelCapacity, TransType, Tonnage, TrackingID, TollTagID, LicenseRenewal, CostCenter,"
            " AssetValue, AssetValueDate, InsuredBy, InsurePolNo, InsurePolRenewal, InsureValue, MaintPlanBy,"
            " MaintPlanNo, MaintPlanExpDate, FinanceBy, FinanceNo, FinancePeriod, ServiceIntervals, LastServiceDate,"
            " LastServiceKM, LastKM, Status, DTODate, DTOTime, DTOUser, DTOMacID) VALUES"
            " ('01','REG-2024-000123','AB 123 CD GP','Refrigerated delivery truck, northern routes','LDV',"
            " 'MERCEDES-BENZ','ACTROS 2645 LS','2024','WDB9634031L123456789','OM471LA-123456','LPG',450,'AMT',"
            " 26.5,'TRK-000-123-456','TAG-987-654-321','2025/08/31','DEL',1850000.55,'2024/03/01',"
            " 'NATIONAL FLEET INSURERS LIMITED','POL-2024-778899-01','2025/07/01',1750000,'MERCEDES SERVICE PLAN',"
            " 'MSP-2024-0001','2027/02/28','Fleet Finance Bank Limited','CON-2024-55667788',60,25000,"
            " '2024/11/18',84000,91250,'A','2024/03/01','08:00:00','CLERK','WS01-NORTH-DEPOT') ;"
            // An employee, a courier and its vehicle with every field filled.
            "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
            " ('01','FLTEMR','SUP','SENIOR FLEET SUPERVISOR AND DRIVER TRAINER') ;"
            "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName, CellPhone, IDNo, ContractNo, LicenseRenewal,"
            " LicenseCode, PDPNo, PDPRenewal, RoleType, AssignedBranch, DTODate, DTOTime, DTOUser, DTOMacID) VALUES"
            " ('01','EMP-2024-00017','Vanderbijlpark-Oosthuizen','Johannes Frederick Christiaan','+27 82 555 0101',"
            " '8001015009087','CON-2024-55667788','2027/04/30','EC1','PDP-2024-000123','2025/09/30','SUP','HQ',"
            " '2024/03/01','08:00:00','CLERK','WS01') ;"
            "INSERT INTO FLTCourierMst (CO, CourierCode, Name, Address1, Address2, Address3, Address4, PostCode,"
            " Telephone1, Telephone2, Cellphone, Contact, EMail) VALUES"
            " ('01','SWIFTNORTH','Swift Couriers and Express Freight Northern Region (Pty) Ltd',"
            " 'Unit 14, Runway Park Industrial Estate','45 Airport Industria Boulevard','Northfield Extension 12',"
            " 'KwaZulu-Natal','4030','+27 31 555 0200','+27 31 555 0201','+27 82 555 0200',"
            " 'Lerato Dlamini-Ngcobo','operations.north@swift-couriers.example') ;"
            "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo, Description, Model, EarnCommission) VALUES"
            " ('01','SWIFTNORTH','NF 900-001 ZN','Refrigerated courier panel van, long wheel base',"
            " 'NISSAN NV350 IMPENDULO 2.5','Y') ;"
            // An account and a day-end run with every field at its longest.
            "INSERT INTO GLGAccMaster (CO, GLAccNo, Description, GroupDescription, GLCategory, AllowJnls, AllowVAT,"
            " VATCode, ControlAcc, AccType) VALUES ('01', 1234567890,"
            " 'Accumulated depreciation on refrigerated delivery vehicles of the northern region',"
            " 'Property, plant and equipment: vehicles and trailers', 'FIXEDASSET', 'Y', 'Y', 'S1', 'N', 'L') ;"
            "INSERT INTO SYSEODLog (CO, Branch, RunDate, MonthEnd, StartDate, StartTime, EndDate, EndTime, DTODate,"
            " DTOTime, DTOUser, DTOMacID, Status, LogData) VALUES ('01', 'HQ', '2024/02/29', 'Y', '2024/03/01',"
            " '07:00:45', '2024/03/01', '07:09:12', '2024/03/01', '07:00:30', 'CLERK', 'WS01-NORTH-DEPOT-01', '1',"
            " 'Day-end started for 2024/02/29 (month-end) at the northern depot, period 202402 being closed') ;"
            // A transaction type that posts to the ledger, for the code editor with every field.
            "INSERT INTO SysTxTp (ModCode, TxTp, TxTpDesc, AllowGL) VALUES"
            " ('STK', 'STKADJ', 'Stock adjustment written off to shrinkage', 'Y') ;");
        start();
        ASSERT_TRUE(window->SignedIn);
        // Maximised under a window manager's title bar, as the program shows it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        window->setGeometry(area.marginsRemoved(cmn_FrameAllowance(nullptr)));
        // The forms as the user meets them, not recorded.
        setDialogs(nullptr);
    }

    // What a user would see cut or outside the screen on this form and the windows over it.
    QStringList faults(QWidget* form) {
        QStringList out;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::ToolTip) continue;
            const bool framed = w->windowType() != Qt::Popup;
            const QRect outer = framed ? w->geometry().marginsAdded(cmn_FrameAllowance(w)) : w->geometry();
            if (!screen.contains(outer)) out << describe(w) + " is not wholly on the screen";
            if (framed && w->width() < qMin(cmn_TitleWidth(w), screen.width()))
                out << describe(w) + " cuts its title \"" + w->windowTitle() + "\"";
            textFaults(w, out);
        }
        if (auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
            if (!child->mdiArea()->viewport()->rect().contains(child->geometry()))
                out << describe(form) + " is not wholly inside the main window";
            if (child->width() < cmn_TitleWidth(child)) out << describe(form) + " cuts its title";
        }
        return out;
    }

    static QString describe(const QWidget* w) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        return name + (w->windowTitle().isEmpty() ? QString() : " (" + w->windowTitle() + ")");
    }

    static void textFaults(QWidget* top, QStringList& out) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top) || w->window() != top) continue;
            const QString where = describe(top) + ": " + describe(w);
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                                    : label->width() >= label->sizeHint().width();
                if (!fits) out << where + " cuts \"" + label->text() + "\"";
            } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
                if (button->width() < button->sizeHint().width()) out << where + " cuts \"" + button->text() + "\"";
            } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
                if (group->width() < group->minimumSizeHint().width()) out << where + " cuts its title";
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = combo->isEditable();
                option.subControls = QStyle::SC_All;
                const int room =
                    combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > room)
                        out << where + " cuts its item \"" + combo->itemText(i) + "\"";
            } else if (auto* bar = qobject_cast<TStatusBar*>(w)) {
                for (int i = 0; i < bar->panelCount(); ++i)
                    if (bar->panel(i).Style != TPanelStyle::OwnerDraw && !bar->panelToolTip(i).isEmpty())
                        out << where + " cuts panel " + QString::number(i) + " \"" + bar->shownText(i) + "\"";
            } else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
                for (int i = 0; i < header->count(); ++i) {
                    if (header->isSectionHidden(i)) continue;
                    const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
                    if (header->sectionSize(i) < header->fontMetrics().horizontalAdvance(caption) + 8)
                        out << where + " cuts the column caption \"" + caption + "\"";
                }
            }
        }
    }
};

}  // namespace

TEST_F(Layout, EveryFormFitsTheScreenAndShowsItsTextsWhole) {
    std::set<QString> seen;
    const QStringList problems = flt_VisitForms(*window, [&](const QString& name, QWidget* form) {
        seen.insert(name);
        const QStringList found = faults(form);
        EXPECT_TRUE(found.isEmpty()) << name.toStdString() << ":\n  " << found.join("\n  ").toStdString();
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    for (const TFormEntry& entry : flt_FormCatalogue())
        for (const QString& name : entry.Names)
            if (!name.isEmpty()) {
                EXPECT_TRUE(seen.count(name)) << name.toStdString() << " was not shown";
            }
}

// The colour a box is painted on, as the user sees it: the commonest colour inside its frame.
QRgb background(QLineEdit* box) {
    const QImage picture = box->grab().toImage();
    std::map<QRgb, int> counts;
    const QRect inside = picture.rect().adjusted(3, 3, -3, -3);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
    QRgb commonest = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) std::tie(commonest, most) = std::tie(colour, n);
    return commonest;
}

TEST_F(Layout, EveryBoxThatTakesNoTypingLooksSoAndNoOtherDoes) {
    const std::set<QRgb> shownOnly = {cmn_ShowOnlyColour & 0xFFFFFF, flt_CourierKeyColour & 0xFFFFFF};
    int seen = 0;
    const QStringList problems = flt_VisitForms(*window, [&](const QString& name, QWidget*) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::ToolTip) continue;
            for (QLineEdit* box : top->findChildren<QLineEdit*>()) {
                // A disabled box has the style's disabled look, whatever it is.
                if (!box->isVisibleTo(top) || !box->isEnabled() || box->width() < 12) continue;
                const QString where = name + ": " + describe(box);
                const bool looksShownOnly = shownOnly.count(background(box)) > 0;
                if (box->isReadOnly()) {
                    ++seen;
                    EXPECT_TRUE(looksShownOnly) << where.toStdString() << " takes no typing but looks as if it did";
                } else {
                    EXPECT_FALSE(looksShownOnly) << where.toStdString() << " takes typing but looks as if it did not";
                }
            }
        }
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_GT(seen, 20);  // the stamps, keys, names and information boxes of the forms
}

// A text pasted into a box comes in on one line wherever the user pastes it: every box that takes
// typing holds the pasted line, or refuses the paste whole where it takes digits only (the page
// number of the print preview).
TEST_F(Layout, EveryBoxThatTakesTypingTakesAPastedTextOnOneLine) {
    const QString pasted = QStringLiteral("ab\r\nc\td\r\n");
    int took = 0;
    const QStringList problems = flt_VisitForms(*window, [&](const QString& name, QWidget*) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::ToolTip) continue;
            for (QLineEdit* box : top->findChildren<QLineEdit*>()) {
                if (!box->isVisibleTo(top) || !box->isEnabled() || box->isReadOnly()) continue;
                const std::string where = (name + ": " + describe(box)).toStdString();
                const QString before = box->text();
                box->selectAll();
                QApplication::clipboard()->setText(pasted);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                const QString held = box->text();
                if (held.compare(QStringLiteral("ab c d"), Qt::CaseInsensitive) == 0)
                    ++took;
                else
                    EXPECT_EQ(held.toStdString(), before.toStdString()) << where;  // refused whole
                // What the form does with the text is not the question here.
                box->setText(before);
            }
        }
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_GT(took, 60);  // the editors' fields, the sign-in boxes and the search boxes
}
