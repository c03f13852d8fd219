#pragma once

// The create routine of every local till table: tb_Create_<Table> for each single table and, for
// each document family, tb_Create_<Family>Tables (every member in order) and tb_Create_<Family>
// (one table of the family's column list, by the caller's name). Each builds the CREATE TABLE
// text from the definitions of SysTillTables and hands it to sdb_CreateTable, which runs it only
// when the table is missing and then adds the primary key.

#include "localdb/SysTillTables.h"

#include <QString>

#include <string_view>

// The single tables, in the order the upgrade creates them.
#define VELFLT_TILL_TABLES(X) \
    X(SvrTrig) X(SYSAudit) X(SYSDebugLogs) X(SysControl) X(SYSCompany) X(SYSCodeMaster) X(SYSCoinMaster) \
    X(SYSCurrencyMst) X(SYSCurrencyRates) X(SYSCardDevices) X(SYSBranch) X(SYSBRShare) X(SYSAP) X(SYSGrpAccess) \
    X(SYSGrpParam) X(SYSParameter) X(SYSTender) X(SYSSalesReps) X(SYSTillControl) X(SYSUser) X(SYSUserAccess) \
    X(SYSUserBiometrics) X(SYSBiometricDetl) X(SYSUserComp) X(SYSUserForms) X(SYSUserGroup) X(SYSUserParam) \
    X(SYSUserSMS) X(SYSTax) X(SYSTxTp) X(SYSPrices) X(SYSRepImages) X(SysRepTemplates) X(SYSDefForms) \
    X(SYSDefAltForms) X(SYSForms) X(SYSSettings) X(SYSVersions) X(SYSNumbers) X(SYSMessage) X(SYSMonitor2) \
    X(SysInfinityLogs) X(SYSSaveGrids) X(SysUpgradeCABFiles) X(DEBMaster) X(DEBBalance) X(DEBContacts) \
    X(DEBDeals) X(DEBDeptPrice) X(DEBStockPrice) X(STKMaster) X(STKTempBal) X(STKMstSplitCodes) X(STKMstSizes) \
    X(STKMstAssItems) X(STKPrice) X(STKAltBarcodes) X(STKAltStockCodes) X(STKAltSuppliers) X(STKComboHdr) \
    X(STKComboDet) X(STKCPRHdr) X(STKCPRDet) X(STKCPRDeb) X(STKCPRGroup) X(STKCPRSupplier) X(STKCPRVIPCats) \
    X(STKKitMaster) X(STKSerialMst) X(STKVarPromHdr) X(STKVarPromDet) X(STKVarPromDeb) X(STKQuickScan) \
    X(STKQuickScanSubMenu) X(STKProperty) X(STKPromoImages) X(STKBluProducts) X(STKBinLoc) X(POSAirtimeMaster) \
    X(POSCOFMaster) X(POSTillMaster) X(POSTillHistory) X(POSPayOuts) X(POSTillPickUps) X(POSTillPickUpCount) \
    X(POSTillAudit) X(POSTillCount) X(POSVoidsHdr) X(POSVoidsDet) X(POSVouchers) X(POSCashiers) \
    X(POSCashGuardLog) X(POSVIPCategory) X(POSVIPDocs) X(POSVIPMembers) X(POSVIPMemCats) X(POSVIPTxan) \
    X(DOCSignatures) X(TempDOCSignatures) X(TempGLGSplits) X(TempGRVDBinBox) X(TempGRVDBoxes) X(TempGRVDClm) \
    X(TempGRVDDisc) X(TempGRVDetl) X(TempGRVDPrice) X(TempGRVDReb) X(TempGRVDScan) X(TempGRVDSer) \
    X(TempGRVDTally) X(TempGRVDSizes) X(TempGRVHChg) X(TempGRVHDisc) X(TempGRVHead) X(TempGRVHSupp) \
    X(TempGRVHTally) X(TempGRVHPOrd) X(TempPurOrdDet) X(TempPurOrdDetClaim) X(TempPurOrdDetDis) \
    X(TempPurOrdDetPrice) X(TempPurOrdDetSizes) X(TempPurOrdHdr) X(TempPurOrdHdrRule) X(TempPurOrdHdrClaim) \
    X(TempPurOrdHdrDis) X(TempUpliftDet) X(TempUpliftHdr) X(TempPURXPODet) X(TempPURXPODetPrice) \
    X(TempPURXPOHdr) X(TempPURXPOHdrRule) X(TempDocHdr) X(TempDocDet) X(TempDocBins) X(TempDocSerials) \
    X(TempDocSizes)

// The document table families, in the order the upgrade creates them.
#define VELFLT_TILL_FAMILIES(X) \
    X(Header) X(Details) X(Payments) X(Serials) X(Vouchers) X(BluPayments) X(DetLineDisp)

#define VELFLT_DECLARE_TILL_TABLE(Name) void tb_Create_##Name();
#define VELFLT_DECLARE_TILL_FAMILY(Name) \
    void tb_Create_##Name##Tables();     \
    void tb_Create_##Name(const QString& Table);
VELFLT_TILL_TABLES(VELFLT_DECLARE_TILL_TABLE)
VELFLT_TILL_FAMILIES(VELFLT_DECLARE_TILL_FAMILY)
#undef VELFLT_DECLARE_TILL_TABLE
#undef VELFLT_DECLARE_TILL_FAMILY

// The names the routines above are made for, in the same order.
#define VELFLT_TILL_NAME(Name) std::string_view(#Name),
inline constexpr std::string_view kTillCreateTables[] = {VELFLT_TILL_TABLES(VELFLT_TILL_NAME)};
inline constexpr std::string_view kTillCreateFamilies[] = {VELFLT_TILL_FAMILIES(VELFLT_TILL_NAME)};
#undef VELFLT_TILL_NAME

// What the routines do, for a definition at hand.
void tb_CreateLocalTable(const localdb::LocalTableDef& Table);
void tb_CreateFamilyTable(const localdb::LocalFamilyDef& Family, const QString& Table);
void tb_CreateFamilyTables(const localdb::LocalFamilyDef& Family);
