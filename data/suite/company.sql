-- Company database of the suite: the tables the fleet module reads and writes.
-- Column widths follow the suite's definitions; texts accept NULL, amounts and counters default to 0.
-- The suite's own servers hold the full tables; this script is for the embedded test and demo databases.

-- ----------------------------------------------------------------------------------------------------
-- Companies, branches, periods
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[SysCompany] (
  [RecID]          int IDENTITY(1, 1) NOT NULL,
  [CO]             nvarchar(10) NULL,
  [COName]         nvarchar(50) NULL,
  [COBusAddress1]  nvarchar(40) NULL,
  [COBusAddress2]  nvarchar(40) NULL,
  [COBusAddress3]  nvarchar(40) NULL,
  [COBusAddress4]  nvarchar(40) NULL,
  [COPostAddress1] nvarchar(40) NULL,
  [COPostAddress2] nvarchar(40) NULL,
  [COPostAddress3] nvarchar(40) NULL,
  [COPostAddress4] nvarchar(40) NULL,
  [COPhone]        nvarchar(40) NULL,
  [COFax]          nvarchar(40) NULL,
  [COEmail]        nvarchar(100) NULL,
  [CORegNo]        nvarchar(20) NULL,
  [COVATNo]        nvarchar(20) NULL,
  [COGroup]        nvarchar(10) NULL,
  [COWebSite]      nvarchar(100) NULL,
  [COBankName]     nvarchar(50) NULL,
  [COBranchName]   nvarchar(50) NULL,
  [COBranchCode]   nvarchar(20) NULL,
  [COAccNo]        nvarchar(20) NULL,
  [COAccName]      nvarchar(50) NULL,
  [SerialNo]       nvarchar(50) NULL,
  [Branches]       int DEFAULT 0 NOT NULL,
  [ShortName]      nvarchar(30) NULL
) ;
ALTER TABLE [dbo].[SysCompany]  ADD CONSTRAINT [SysCompany_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysBranch] (
  [RECID]            int IDENTITY(1, 1) NOT NULL,
  [CO]               nvarchar(10) NULL,
  [Branch]           nvarchar(10) NULL,
  [BRName]           nvarchar(50) NULL,
  [ShortName]        nvarchar(30) NULL,
  [BRBusAddress1]    nvarchar(40) NULL,
  [BRBusAddress2]    nvarchar(40) NULL,
  [BRBusAddress3]    nvarchar(40) NULL,
  [BRBusAddress4]    nvarchar(40) NULL,
  [BRPostAddress1]   nvarchar(40) NULL,
  [BRPostAddress2]   nvarchar(40) NULL,
  [BRPostAddress3]   nvarchar(40) NULL,
  [BRPostAddress4]   nvarchar(40) NULL,
  [BRTel]            nvarchar(40) NULL,
  [BRFax]            nvarchar(40) NULL,
  [BREmail]          nvarchar(100) NULL,
  [TradingBranch]    nvarchar(1) NULL,
  [BranchCategory]   nvarchar(1) NULL,
  [BranchType]       nvarchar(1) NULL,
  [Online]           nvarchar(1) NULL,
  [Licence]          nvarchar(20) NULL,
  [BRWebSite]        nvarchar(100) NULL,
  [Loyalty]          nvarchar(1) NULL,
  [BRBankName]       nvarchar(50) NULL,
  [BRBranchName]     nvarchar(50) NULL,
  [BRBranchCode]     nvarchar(20) NULL,
  [BRAccNo]          nvarchar(20) NULL,
  [BRAccName]        nvarchar(50) NULL,
  [BRRegNo]          nvarchar(20) NULL,
  [BRVATNo]          nvarchar(20) NULL,
  [DisplaySeq]       int DEFAULT 0 NOT NULL,
  [BRStatusBarColor] nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[SysBranch]  ADD CONSTRAINT [SysBranch_idx00] PRIMARY KEY ([RECID]) ;

CREATE TABLE [dbo].[SysBRShare] (
  [RECID]  int IDENTITY(1, 1) NOT NULL,
  [CO]     nvarchar(10) NULL,
  [Branch] nvarchar(10) NULL,
  [SHSTK]  nvarchar(10) NULL,
  [SHCRD]  nvarchar(10) NULL,
  [SHDEB]  nvarchar(10) NULL,
  [SHGLG]  nvarchar(10) NULL,
  [SHPUR]  nvarchar(10) NULL,
  [SHVIP]  nvarchar(10) NULL
) ;
ALTER TABLE [dbo].[SysBRShare]  ADD CONSTRAINT [SysBRShare_idx00] PRIMARY KEY ([RECID]) ;

CREATE TABLE [dbo].[SYSAP] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [AP]         int DEFAULT 0 NOT NULL,
  [FromDate]   nvarchar(10) NULL,
  [ToDate]     nvarchar(10) NULL,
  [YearEnd]    nvarchar(1) NULL,
  [YearEndRun] nvarchar(30) NULL,
  [APActive]   nvarchar(1) NULL,
  [APOpen]     nvarchar(1) NULL,
  [GLYear]     int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSAP]  ADD CONSTRAINT [SYSAP_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSDBConfig] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [DBVersion]    nvarchar(20) NULL,
  [DBUpdateDate] nvarchar(10) NULL
) ;
ALTER TABLE [dbo].[SYSDBConfig]  ADD CONSTRAINT [SYSDBConfig_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Users, groups and their rights
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[SysUser] (
  [RecID]            int IDENTITY(1, 1) NOT NULL,
  [UserCode]         nvarchar(10) NULL,
  [UserPswd]         nvarchar(50) NULL,
  [UserName]         nvarchar(50) NULL,
  [Status]           nvarchar(1) NULL,
  [DefCO]            nvarchar(5) NULL,
  [PswdDate]         nvarchar(10) NULL,
  [DefBranch]        nvarchar(5) NULL,
  [DefSalesrep]      nvarchar(10) NULL,
  [DefAccount]       nvarchar(10) NULL,
  [DefTillNo]        nvarchar(5) NULL,
  [InUse]            nvarchar(1) NULL,
  [UserID]           int DEFAULT 0 NOT NULL,
  [UserSessionID]    nvarchar(50) NULL,
  [BioID]            int DEFAULT 0 NOT NULL,
  [UserGroup]        nvarchar(5) NULL,
  [Supervisor]       nvarchar(1) NULL,
  [SuperCardNo]      nvarchar(20) NULL,
  [AllowViewCost]    nvarchar(1) NULL,
  [AllowViewProfit]  nvarchar(1) NULL,
  [ProfitCalcCost]   nvarchar(1) NULL,
  [AllowCash]        nvarchar(1) NULL,
  [AllowCheques]     nvarchar(1) NULL,
  [AllowCreditCards] nvarchar(1) NULL,
  [AllowVouchers]    nvarchar(1) NULL,
  [AllowTransfers]   nvarchar(1) NULL,
  [AllowWallets]     nvarchar(1) NULL,
  [AllowTenderType1] nvarchar(1) NULL,
  [AllowTenderType2] nvarchar(1) NULL,
  [AllowTenderType3] nvarchar(1) NULL,
  [AllowTenderType4] nvarchar(1) NULL,
  [AllowCCY]         nvarchar(1) NULL,
  [CCYCode1]         nvarchar(5) NULL,
  [CCYCode2]         nvarchar(5) NULL,
  [CCYCode3]         nvarchar(5) NULL,
  [CCYCode4]         nvarchar(5) NULL,
  [CCYCode5]         nvarchar(5) NULL,
  [TenderType1]      nvarchar(2) NULL,
  [TenderType2]      nvarchar(2) NULL,
  [TenderType3]      nvarchar(2) NULL,
  [TenderType4]      nvarchar(2) NULL,
  [TenderForm1]      nvarchar(2) NULL,
  [TenderForm2]      nvarchar(2) NULL,
  [TenderForm3]      nvarchar(2) NULL,
  [TenderForm4]      nvarchar(2) NULL,
  [Tender1CCY]       nvarchar(5) NULL,
  [Tender2CCY]       nvarchar(5) NULL,
  [Tender3CCY]       nvarchar(5) NULL,
  [Tender4CCY]       nvarchar(5) NULL,
  [LimitCash]        float DEFAULT 0 NOT NULL,
  [LimitCheques]     float DEFAULT 0 NOT NULL,
  [LimitCreditcards] float DEFAULT 0 NOT NULL,
  [LimitVouchers]    float DEFAULT 0 NOT NULL,
  [LimitTransfers]   float DEFAULT 0 NOT NULL,
  [LimitWallets]     float DEFAULT 0 NOT NULL,
  [LimitTenderType1] float DEFAULT 0 NOT NULL,
  [LimitTenderType2] float DEFAULT 0 NOT NULL,
  [LimitTenderType3] float DEFAULT 0 NOT NULL,
  [LimitTenderType4] float DEFAULT 0 NOT NULL,
  [DefWH]            nvarchar(5) NULL,
  [Yellowfin]        nvarchar(1) NULL,
  [License]          nvarchar(1) NULL,
  [DefaultPrinter]   nvarchar(50) NULL,
  [UseSession]       nvarchar(1) NULL,
  [EMail]            nvarchar(100) NULL,
  [CellNo]           nvarchar(20) NULL,
  [LastLogDate]      nvarchar(10) NULL,
  [LastLogTime]      nvarchar(8) NULL,
  [LastLogMacID]     nvarchar(20) NULL,
  [LastLogEXE]       nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[SysUser]  ADD CONSTRAINT [SysUser_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysUserGroup] (
  [RECID]            int IDENTITY(1, 1) NOT NULL,
  [CO]               nvarchar(10) NULL,
  [UserGroup]        nvarchar(10) NULL,
  [GroupDesc]        nvarchar(50) NULL,
  [GroupType]        nvarchar(1) NULL,
  [AllowCash]        nvarchar(1) NULL,
  [AllowCheques]     nvarchar(1) NULL,
  [AllowCreditCards] nvarchar(1) NULL,
  [AllowVouchers]    nvarchar(1) NULL,
  [AllowTransfers]   nvarchar(1) NULL,
  [AllowWallets]     nvarchar(1) NULL,
  [AllowTenderType1] nvarchar(1) NULL,
  [AllowTenderType2] nvarchar(1) NULL,
  [AllowTenderType3] nvarchar(1) NULL,
  [AllowTenderType4] nvarchar(1) NULL,
  [TenderType1]      nvarchar(2) NULL,
  [TenderType2]      nvarchar(2) NULL,
  [TenderType3]      nvarchar(2) NULL,
  [TenderType4]      nvarchar(2) NULL,
  [TenderForm1]      nvarchar(2) NULL,
  [TenderForm2]      nvarchar(2) NULL,
  [TenderForm3]      nvarchar(2) NULL,
  [TenderForm4]      nvarchar(2) NULL,
  [LimitCash]        float DEFAULT 0 NOT NULL,
  [LimitCheques]     float DEFAULT 0 NOT NULL,
  [LimitCreditCards] float DEFAULT 0 NOT NULL,
  [LimitVouchers]    float DEFAULT 0 NOT NULL,
  [LimitTransfers]   float DEFAULT 0 NOT NULL,
  [LimitWallets]     float DEFAULT 0 NOT NULL,
  [LimitTenderType1] float DEFAULT 0 NOT NULL,
  [LimitTenderType2] float DEFAULT 0 NOT NULL,
  [LimitTenderType3] float DEFAULT 0 NOT NULL,
  [LimitTenderType4] float DEFAULT 0 NOT NULL,
  [AllowSaleGroup]   nvarchar(1) NULL,
  [BlockSaleGroup]   nvarchar(1) NULL,
  [AllowViewCost]    nvarchar(1) NULL,
  [AllowViewProfit]  nvarchar(1) NULL,
  [ProfitCalcCost]   nvarchar(1) NULL,
  [PswdExp]          nvarchar(1) NULL,
  [PswdExpDays]      int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SysUserGroup]  ADD CONSTRAINT [SysUserGroup_idx00] PRIMARY KEY ([RECID]) ;

CREATE TABLE [dbo].[SysUserComp] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [UserCode] nvarchar(10) NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [ModCode]  nvarchar(3) NULL
) ;
ALTER TABLE [dbo].[SysUserComp]  ADD CONSTRAINT [SysUserComp_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSGrpAccess] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [UserGroup]  nvarchar(10) NULL,
  [ModCode]    nvarchar(3) NULL,
  [AccessNo]   int DEFAULT 0 NOT NULL,
  [AccessName] nvarchar(200) NULL,
  [Options]    nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SYSGrpAccess]  ADD CONSTRAINT [SYSGrpAccess_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSUserAccess] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [UserCode]   nvarchar(10) NULL,
  [ModCode]    nvarchar(3) NULL,
  [AccessNo]   int DEFAULT 0 NOT NULL,
  [AccessName] nvarchar(200) NULL,
  [Options]    nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SYSUserAccess]  ADD CONSTRAINT [SYSUserAccess_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysRepAccessLevel] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [AccessLevel] int DEFAULT 0 NOT NULL,
  [Description] nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[SysRepAccessLevel]  ADD CONSTRAINT [SysRepAccessLevel_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSGrpRepAccess] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [UserGroup]   nvarchar(10) NULL,
  [AccessLevel] int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSGrpRepAccess]  ADD CONSTRAINT [SYSGrpRepAccess_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSUserRepAccess] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [Branch]      nvarchar(10) NULL,
  [UserCode]    nvarchar(10) NULL,
  [AccessLevel] int DEFAULT 0 NOT NULL,
  [AllowAccess] int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSUserRepAccess]  ADD CONSTRAINT [SYSUserRepAccess_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSUserBiometrics] (
  [RecID]         int IDENTITY(1, 1) NOT NULL,
  [UserCode]      nvarchar(10) NULL,
  [FPDescription] nvarchar(20) NULL,
  [FPMask]        int DEFAULT 0 NOT NULL,
  [FPData]        varbinary(max) NULL
) ;
ALTER TABLE [dbo].[SYSUserBiometrics]  ADD CONSTRAINT [SYSUserBiometrics_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSBiometricDetl] (
  [RecID]         int IDENTITY(1, 1) NOT NULL,
  [BioID]         int DEFAULT 0 NOT NULL,
  [FPMask]        int DEFAULT 0 NOT NULL,
  [FPDescription] nvarchar(20) NULL,
  [FPData]        varbinary(max) NULL
) ;
ALTER TABLE [dbo].[SYSBiometricDetl]  ADD CONSTRAINT [SYSBiometricDetl_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSCOFTillMst] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [Branch]    nvarchar(10) NULL,
  [COFTillNo] nvarchar(5) NULL,
  [Name]      nvarchar(50) NULL,
  [ZorUser]   nvarchar(10) NULL,
  [Status]    nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[POSCOFTillMst]  ADD CONSTRAINT [POSCOFTillMst_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Parameters, tax rates, transaction types
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[SYSParameter] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [ModCode]    nvarchar(3) NULL,
  [UserCode]   nvarchar(10) NULL,
  [ParamNo]    int DEFAULT 0 NOT NULL,
  [ParamName]  nvarchar(100) NULL,
  [ParamValue] nvarchar(max) NULL,
  [ParamType]  nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SYSParameter]  ADD CONSTRAINT [SYSParameter_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSGrpParam] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [UserGroup]  nvarchar(10) NULL,
  [ModCode]    nvarchar(3) NULL,
  [ParamNo]    int DEFAULT 0 NOT NULL,
  [ParamValue] nvarchar(max) NULL
) ;
ALTER TABLE [dbo].[SYSGrpParam]  ADD CONSTRAINT [SYSGrpParam_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysTax] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [SeqNo]       int DEFAULT 0 NOT NULL,
  [TaxCode]     nvarchar(2) NULL,
  [TaxDesc]     nvarchar(50) NULL,
  [TaxRate]     float DEFAULT 0 NOT NULL,
  [SARSTaxCode] nvarchar(20) NULL,
  [SARSTaxDesc] nvarchar(200) NULL,
  [FromDate]    nvarchar(10) NULL,
  [ToDate]      nvarchar(10) NULL,
  [SysLock]     nvarchar(1) NULL,
  [Usage]       nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SysTax]  ADD CONSTRAINT [SysTax_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysTxTp] (
  [RecID]         int IDENTITY(1, 1) NOT NULL,
  [ModCode]       nvarchar(3) NULL,
  [TxTp]          nvarchar(6) NULL,
  [TxTpDesc]      nvarchar(50) NULL,
  [DrCr]          nvarchar(1) NULL,
  [ApplyTax]      nvarchar(1) NULL,
  [AllowDiscount] nvarchar(1) NULL,
  [AllowGL]       nvarchar(1) NULL,
  [TxTpType]      nvarchar(1) NULL,
  [DefSeqNo]      int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SysTxTp]  ADD CONSTRAINT [SysTxTp_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Audit trail, day-end, idle lock, grid layouts, pictures, server triggers
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[SYSAUDIT] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [Branch]       nvarchar(10) NULL,
  [ModCode]      nvarchar(5) NULL,
  [FormCode]     nvarchar(10) NULL,
  [Account]      nvarchar(10) NULL,
  [StockCode]    nvarchar(25) NULL,
  [LinkCode]     nvarchar(25) NULL,
  [Description1] nvarchar(150) NULL,
  [FieldName]    nvarchar(50) NULL,
  [FieldDesc]    nvarchar(200) NULL,
  [OldText]      nvarchar(200) NULL,
  [NewText]      nvarchar(200) NULL,
  [OldValue]     float DEFAULT 0 NOT NULL,
  [NewValue]     float DEFAULT 0 NOT NULL,
  [DTODate]      nvarchar(10) NULL,
  [DTOTime]      nvarchar(8) NULL,
  [DTOUser]      nvarchar(10) NULL,
  [DTOMacID]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[SYSAUDIT]  ADD CONSTRAINT [SYSAUDIT_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSEODLog] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [Branch]    nvarchar(10) NULL,
  [RunDate]   nvarchar(10) NULL,
  [MonthEnd]  nvarchar(1) NULL,
  [StartDate] nvarchar(10) NULL,
  [StartTime] nvarchar(8) NULL,
  [EndDate]   nvarchar(10) NULL,
  [EndTime]   nvarchar(8) NULL,
  [DTODate]   nvarchar(10) NULL,
  [DTOTime]   nvarchar(8) NULL,
  [DTOUser]   nvarchar(10) NULL,
  [DTOMacID]  nvarchar(20) NULL,
  [Status]    nvarchar(1) NULL,
  [LogData]   nvarchar(max) NULL
) ;
ALTER TABLE [dbo].[SYSEODLog]  ADD CONSTRAINT [SYSEODLog_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSLockAppTimers] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [PgmName]  nvarchar(50) NULL,
  [LockTime] int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSLockAppTimers]  ADD CONSTRAINT [SYSLockAppTimers_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSGrpLockAppTimers] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [Branch]    nvarchar(10) NULL,
  [UserGroup] nvarchar(10) NULL,
  [PgmName]   nvarchar(50) NULL,
  [LockTime]  int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSGrpLockAppTimers]  ADD CONSTRAINT [SYSGrpLockAppTimers_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSSaveGrids] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NOT NULL,
  [UserCode]     nvarchar(10) NOT NULL,
  [ScreenID]     nvarchar(20) NOT NULL,
  [GridSettings] ntext NOT NULL
) ;
ALTER TABLE [dbo].[SYSSaveGrids]  ADD CONSTRAINT [SYSSaveGrids_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysRepImages] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [ImageCode] nvarchar(10) NULL,
  [ImageName] nvarchar(100) NULL,
  [ImageData] image NULL
) ;
ALTER TABLE [dbo].[SysRepImages]  ADD CONSTRAINT [SysRepImages_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SVRTrig] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [Status]       nvarchar(1) NULL,
  [CO]           nvarchar(10) NULL,
  [Branch]       nvarchar(10) NULL,
  [TxTp]         nvarchar(6) NULL,
  [StockCode]    nvarchar(50) NULL,
  [LinkCode]     nvarchar(50) NULL,
  [Description1] nvarchar(200) NULL,
  [PriceCode]    nvarchar(5) NULL,
  [Account]      nvarchar(50) NULL,
  [SubAccount]   nvarchar(50) NULL,
  [DocNo]        nvarchar(50) NULL,
  [TillNo]       nvarchar(5) NULL,
  [Text1]        nvarchar(250) NULL,
  [Text2]        nvarchar(250) NULL,
  [Text3]        nvarchar(250) NULL,
  [APIRequest]   nvarchar(max) NULL,
  [APIResponse]  nvarchar(max) NULL,
  [SAPRetnCode]  nvarchar(10) NULL,
  [SAPRetnMsg]   nvarchar(200) NULL,
  [SAPKey]       nvarchar(20) NULL,
  [RetryCnt]     int DEFAULT 0 NOT NULL,
  [CreateDate]   nvarchar(10) NULL,
  [CreateTime]   nvarchar(8) NULL,
  [CreateUser]   nvarchar(10) NULL,
  [CreateMacID]  nvarchar(20) NULL,
  [ProcessDate]  nvarchar(10) NULL,
  [ProcessTime]  nvarchar(8) NULL,
  [ProcessUser]  nvarchar(10) NULL,
  [ProcessMacID] nvarchar(20) NULL,
  [ReturnMsg]    nvarchar(max) NULL
) ;
ALTER TABLE [dbo].[SVRTrig]  ADD CONSTRAINT [SVRTrig_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Fleet master files
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[FLTVehicles] (
  [RecID]            int IDENTITY(1, 1) NOT NULL,
  [CO]               nvarchar(10) NULL,
  [RegisterNo]       nvarchar(30) NULL,
  [LicenseNo]        nvarchar(30) NULL,
  [Description]      nvarchar(100) NULL,
  [VehicleType]      nvarchar(10) NULL,
  [Make]             nvarchar(30) NULL,
  [Model]            nvarchar(30) NULL,
  [Year]             nvarchar(6) NULL,
  [VINNo]            nvarchar(50) NULL,
  [EngineNo]         nvarchar(50) NULL,
  [FuelType]         nvarchar(10) NULL,
  [FuelCapacity]     int DEFAULT 0 NOT NULL,
  [TransType]        nvarchar(10) NULL,
  [Tonnage]          float DEFAULT 0 NOT NULL,
  [TrackingID]       nvarchar(50) NULL,
  [TollTagID]        nvarchar(50) NULL,
  [LicenseRenewal]   nvarchar(10) NULL,
  [CostCenter]       nvarchar(10) NULL,
  [AssetValue]       float DEFAULT 0 NOT NULL,
  [AssetValueDate]   nvarchar(10) NULL,
  [InsuredBy]        nvarchar(100) NULL,
  [InsurePolNo]      nvarchar(50) NULL,
  [InsurePolRenewal] nvarchar(10) NULL,
  [InsureValue]      float DEFAULT 0 NOT NULL,
  [MaintPlanBy]      nvarchar(100) NULL,
  [MaintPlanNo]      nvarchar(50) NULL,
  [MaintPlanExpDate] nvarchar(10) NULL,
  [FinanceBy]        nvarchar(100) NULL,
  [FinanceNo]        nvarchar(50) NULL,
  [FinancePeriod]    int DEFAULT 0 NOT NULL,
  [ServiceIntervals] int DEFAULT 0 NOT NULL,
  [LastServiceDate]  nvarchar(10) NULL,
  [LastServiceKM]    int DEFAULT 0 NOT NULL,
  [LastKM]           int DEFAULT 0 NOT NULL,
  [Status]           nvarchar(1) NULL,
  [DTODate]          nvarchar(10) NULL,
  [DTOTime]          nvarchar(8) NULL,
  [DTOUser]          nvarchar(10) NULL,
  [DTOMacID]         nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[FLTVehicles]  ADD CONSTRAINT [FLTVehicles_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[FLTVehicleTxans] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [RegisterNo] nvarchar(30) NULL,
  [TranDate]   nvarchar(10) NULL,
  [TxTp]       nvarchar(6) NULL,
  [Reference]  nvarchar(50) NULL,
  [Details]    nvarchar(100) NULL,
  [KMReading]  int DEFAULT 0 NOT NULL,
  [Amount]     float DEFAULT 0 NOT NULL,
  [DTODate]    nvarchar(10) NULL,
  [DTOTime]    nvarchar(8) NULL,
  [DTOUser]    nvarchar(10) NULL,
  [DTOMacID]   nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[FLTVehicleTxans]  ADD CONSTRAINT [FLTVehicleTxans_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[FLTEmployees] (
  [RecID]          int IDENTITY(1, 1) NOT NULL,
  [CO]             nvarchar(10) NULL,
  [EmplNo]         nvarchar(20) NULL,
  [SurName]        nvarchar(50) NULL,
  [FirstName]      nvarchar(100) NULL,
  [CellPhone]      nvarchar(20) NULL,
  [IDNo]           nvarchar(30) NULL,
  [ContractNo]     nvarchar(30) NULL,
  [LicenseRenewal] nvarchar(10) NULL,
  [LicenseCode]    nvarchar(10) NULL,
  [PDPNo]          nvarchar(30) NULL,
  [PDPRenewal]     nvarchar(10) NULL,
  [RoleType]       nvarchar(10) NULL,
  [AssignedBranch] nvarchar(10) NULL,
  [DTODate]        nvarchar(10) NULL,
  [DTOTime]        nvarchar(8) NULL,
  [DTOUser]        nvarchar(10) NULL,
  [DTOMacID]       nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[FLTEmployees]  ADD CONSTRAINT [FLTEmployees_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[FLTCourierMst] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [CourierCode] nvarchar(10) NULL,
  [Name]        nvarchar(100) NULL,
  [Address1]    nvarchar(50) NULL,
  [Address2]    nvarchar(50) NULL,
  [Address3]    nvarchar(50) NULL,
  [Address4]    nvarchar(50) NULL,
  [PostCode]    nvarchar(10) NULL,
  [Telephone1]  nvarchar(20) NULL,
  [Telephone2]  nvarchar(20) NULL,
  [Cellphone]   nvarchar(20) NULL,
  [Contact]     nvarchar(50) NULL,
  [EMail]       nvarchar(100) NULL,
  [DTODate]     nvarchar(10) NULL,
  [DTOTime]     nvarchar(8) NULL,
  [DTOUser]     nvarchar(10) NULL,
  [DTOMacID]    nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[FLTCourierMst]  ADD CONSTRAINT [FLTCourierMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[FLTCourierVehicles] (
  [RecID]          int IDENTITY(1, 1) NOT NULL,
  [CO]             nvarchar(10) NULL,
  [CourierCode]    nvarchar(10) NULL,
  [RegNo]          nvarchar(20) NULL,
  [Description]    nvarchar(100) NULL,
  [Model]          nvarchar(50) NULL,
  [EarnCommission] nvarchar(1) NULL,
  [DTODate]        nvarchar(10) NULL,
  [DTOTime]        nvarchar(8) NULL,
  [DTOUser]        nvarchar(10) NULL,
  [DTOMacID]       nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[FLTCourierVehicles]  ADD CONSTRAINT [FLTCourierVehicles_idx00] PRIMARY KEY ([RecID]) ;
-- A courier's vehicles, as the courier list counts them.
CREATE NONCLUSTERED INDEX [FLTCourierVehicles_idx01] ON [dbo].[FLTCourierVehicles] ([CO], [CourierCode]) ;

CREATE TABLE [dbo].[SysCodeMaster] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [CodeType]    nvarchar(6) NULL,
  [Code]        nvarchar(10) NULL,
  [Description] nvarchar(150) NULL,
  [GLAccNo]     int DEFAULT 0 NOT NULL,
  [UserFld1]    nvarchar(50) NULL,
  [UserFld2]    nvarchar(50) NULL,
  [UserFld3]    nvarchar(50) NULL,
  [AllowVAT]    nvarchar(1) NULL,
  [TxTp]        nvarchar(6) NULL,
  [SystemField] nvarchar(1) NULL,
  [GLSubAccNo]  int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SysCodeMaster]  ADD CONSTRAINT [SysCodeMaster_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- General ledger
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[GLGAccMaster] (
  [RecID]            int IDENTITY(1, 1) NOT NULL,
  [CO]               nvarchar(10) NULL,
  [GLAccNo]          int DEFAULT 0 NOT NULL,
  [Description]      nvarchar(100) NULL,
  [GroupDescription] nvarchar(100) NULL,
  [GLCategory]       nvarchar(10) NULL,
  [AllowJnls]        nvarchar(1) NULL,
  [AllowVAT]         nvarchar(1) NULL,
  [VATCode]          nvarchar(2) NULL,
  [ControlAcc]       nvarchar(1) NULL,
  [AccType]          nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[GLGAccMaster]  ADD CONSTRAINT [GLGAccMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GLGCostCenterMaster] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [CostCenter]  nvarchar(10) NULL,
  [Description] nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[GLGCostCenterMaster]  ADD CONSTRAINT [GLGCostCenterMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GLGBankMaster] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [BankCode]    nvarchar(10) NULL,
  [BankName]    nvarchar(50) NULL,
  [BranchCode]  nvarchar(20) NULL,
  [BankAccNo]   nvarchar(20) NULL,
  [BankAccName] nvarchar(50) NULL,
  [GLAccNo]     int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[GLGBankMaster]  ADD CONSTRAINT [GLGBankMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GLGCalendar] (
  [RecID]  int IDENTITY(1, 1) NOT NULL,
  [CO]     nvarchar(10) NULL,
  [GLYear] int DEFAULT 0 NOT NULL,
  [FromAP] int DEFAULT 0 NOT NULL,
  [ToAP]   int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[GLGCalendar]  ADD CONSTRAINT [GLGCalendar_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GLGCBTxTp] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [TxTp]        nvarchar(6) NULL,
  [Description] nvarchar(100) NULL,
  [DrCr]        nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[GLGCBTxTp]  ADD CONSTRAINT [GLGCBTxTp_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Employees of the suite, text messages
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[EMPMaster] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [Branch]    nvarchar(10) NULL,
  [EmplNo]    nvarchar(20) NULL,
  [EmplName]  nvarchar(100) NULL,
  [BirthDate] nvarchar(10) NULL,
  [IDNo]      nvarchar(30) NULL,
  [Telephone] nvarchar(20) NULL,
  [CellPhone] nvarchar(20) NULL,
  [Status]    nvarchar(1) NULL,
  [DTODate]   nvarchar(10) NULL,
  [DTOTime]   nvarchar(8) NULL,
  [DTOUser]   nvarchar(10) NULL,
  [DTOMacID]  nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[EMPMaster]  ADD CONSTRAINT [EMPMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[EMPTxans] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [Branch]    nvarchar(10) NULL,
  [EmplNo]    nvarchar(20) NULL,
  [TranDate]  nvarchar(10) NULL,
  [TxTp]      nvarchar(6) NULL,
  [Details]   nvarchar(100) NULL,
  [Reference] nvarchar(50) NULL,
  [DrCr]      nvarchar(1) NULL,
  [Amount]    float DEFAULT 0 NOT NULL,
  [DTODate]   nvarchar(10) NULL,
  [DTOTime]   nvarchar(8) NULL,
  [DTOUser]   nvarchar(10) NULL,
  [DTOMacID]  nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[EMPTxans]  ADD CONSTRAINT [EMPTxans_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysTxanSMS] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [TxTp]       nvarchar(6) NULL,
  [MsgType]    nvarchar(1) NULL,
  [TxtHeader]  nvarchar(1024) NULL,
  [TxtTrailer] nvarchar(1024) NULL
) ;
ALTER TABLE [dbo].[SysTxanSMS]  ADD CONSTRAINT [SysTxanSMS_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysUserSMS] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [UserCode]   nvarchar(10) NULL,
  [TxTp]       nvarchar(6) NULL,
  [SMS]        nvarchar(1) NULL,
  [EMail]      nvarchar(1) NULL,
  [TxtHeader]  nvarchar(1024) NULL,
  [TxtTrailer] nvarchar(1024) NULL,
  [MsgType]    nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SysUserSMS]  ADD CONSTRAINT [SysUserSMS_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysTxanOTP] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [TxTp]       nvarchar(6) NULL,
  [TxTpKey]    nvarchar(50) NULL,
  [Status]     nvarchar(1) NULL,
  [OTP]        int DEFAULT 0 NOT NULL,
  [CellNo]     nvarchar(20) NULL,
  [ReqDate]    nvarchar(10) NULL,
  [ReqTime]    nvarchar(8) NULL,
  [ReqUser]    nvarchar(10) NULL,
  [ReqMacID]   nvarchar(20) NULL,
  [UpdDate]    nvarchar(10) NULL,
  [UpdTime]    nvarchar(8) NULL,
  [DocNo]      nvarchar(20) NULL,
  [SMSMessage] nvarchar(max) NULL
) ;
ALTER TABLE [dbo].[SysTxanOTP]  ADD CONSTRAINT [SysTxanOTP_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBContacts] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [Branch]       nvarchar(10) NULL,
  [DebtorType]   nvarchar(1) NULL,
  [Account]      nvarchar(10) NULL,
  [Title]        nvarchar(10) NULL,
  [Name]         nvarchar(50) NULL,
  [Surname]      nvarchar(50) NULL,
  [Birthday]     nvarchar(10) NULL,
  [Designation]  nvarchar(20) NULL,
  [ResTelCode1]  nvarchar(5) NULL,
  [ResTelPhone1] nvarchar(20) NULL,
  [ResTelCode2]  nvarchar(5) NULL,
  [ResTelPhone2] nvarchar(20) NULL,
  [BizTelCode1]  nvarchar(5) NULL,
  [BizTelPhone1] nvarchar(20) NULL,
  [CellPhone]    nvarchar(20) NULL,
  [BizFaxCode1]  nvarchar(5) NULL,
  [BizFax]       nvarchar(20) NULL,
  [Department]   nvarchar(20) NULL,
  [EMail]        nvarchar(70) NULL,
  [Website]      nvarchar(1024) NULL,
  [DTODate]      nvarchar(10) NULL,
  [DTOTime]      nvarchar(8) NULL,
  [DTOUser]      nvarchar(10) NULL,
  [DTOMacID]     nvarchar(20) NULL,
  [TelPhone]     nvarchar(20) NULL,
  [Fax]          nvarchar(20) NULL,
  [MailStmt]     nvarchar(1) NULL,
  [MailInv]      nvarchar(1) NULL,
  [MailOTP]      nvarchar(1) NULL,
  [SMSOTP]       nvarchar(1) NULL,
  [Status]       nvarchar(1) NULL,
  [PrtySeq]      int DEFAULT 0 NOT NULL,
  [SMSTxans]     nvarchar(1) NULL,
  [SMSMarketing] nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[DEBContacts]  ADD CONSTRAINT [DEBContacts_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSVIPMembers] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [VIPNo]        int DEFAULT 0 NOT NULL,
  [SourceBranch] nvarchar(10) NULL,
  [VIPCardNo]    nvarchar(30) NULL,
  [Name]         nvarchar(100) NULL,
  [Title]        nvarchar(10) NULL,
  [Address1]     nvarchar(50) NULL,
  [Address2]     nvarchar(50) NULL,
  [Address3]     nvarchar(50) NULL,
  [Address4]     nvarchar(50) NULL,
  [PostCode]     nvarchar(10) NULL,
  [CellNo]       nvarchar(20) NULL,
  [Telephone]    nvarchar(20) NULL,
  [EMail]        nvarchar(100) NULL,
  [DateJoined]   nvarchar(10) NULL,
  [BirthDate]    nvarchar(10) NULL,
  [IDNo]         nvarchar(30) NULL,
  [Gender]       nvarchar(1) NULL,
  [Status]       nvarchar(1) NULL,
  [VIPCatCode]   nvarchar(10) NULL,
  [VIPPackCode]  nvarchar(10) NULL,
  [VIPGradeCode] nvarchar(10) NULL,
  [DEBAccount]   nvarchar(10) NULL,
  [VendorCardNo] nvarchar(30) NULL,
  [Area]         nvarchar(50) NULL,
  [Suburb]       nvarchar(100) NULL,
  [MemberPswd]   nvarchar(10) NULL,
  [DTODate]      nvarchar(10) NULL,
  [DTOTime]      nvarchar(8) NULL,
  [DTOUser]      nvarchar(10) NULL,
  [DTOMacID]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[POSVIPMembers]  ADD CONSTRAINT [POSVIPMembers_idx00] PRIMARY KEY ([RecID]) ;

-- ----------------------------------------------------------------------------------------------------
-- Tables read by report functions and lookups
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[SYSWH] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [WH]       nvarchar(5) NULL,
  [WHName]   nvarchar(50) NULL,
  [WHStatus] nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SYSWH]  ADD CONSTRAINT [SYSWH_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBBalance] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [DebtorType] nvarchar(1) NULL,
  [Account]    nvarchar(10) NULL,
  [AP]         int DEFAULT 0 NOT NULL,
  [DCurr]      float DEFAULT 0 NOT NULL,
  [D030]       float DEFAULT 0 NOT NULL,
  [D060]       float DEFAULT 0 NOT NULL,
  [D090]       float DEFAULT 0 NOT NULL,
  [D120]       float DEFAULT 0 NOT NULL,
  [D150]       float DEFAULT 0 NOT NULL,
  [D180]       float DEFAULT 0 NOT NULL,
  [Dover]      float DEFAULT 0 NOT NULL,
  [PDC]        float DEFAULT 0 NOT NULL,
  [DTODate]    nvarchar(10) NULL,
  [DTOTime]    nvarchar(8) NULL,
  [DTOUser]    nvarchar(10) NULL,
  [DTOMacID]   nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[DEBBalance]  ADD CONSTRAINT [DEBBalance_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSMessage] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [CO]      nvarchar(10) NULL,
  [Branch]  nvarchar(10) NULL,
  [ModCode] nvarchar(3) NULL,
  [MsgCode] nvarchar(5) NULL,
  [MsgName] nvarchar(50) NULL,
  [MsgText] ntext NULL
) ;
ALTER TABLE [dbo].[SYSMessage]  ADD CONSTRAINT [SYSMessage_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSTender] (
  [RecID]         int IDENTITY(1, 1) NOT NULL,
  [CO]            nvarchar(10) NULL,
  [TenderType]    nvarchar(2) NULL,
  [TenderDesc]    nvarchar(30) NULL,
  [AllowSubTypes] nvarchar(1) NULL,
  [GLAcNo]        nvarchar(10) NULL,
  [CodeType]      nvarchar(1) NULL,
  [DisplaySeq]    int DEFAULT 0 NOT NULL,
  [TenderForm]    nvarchar(2) NULL
) ;
ALTER TABLE [dbo].[SYSTender]  ADD CONSTRAINT [SYSTender_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSTillMaster] (
  [RecID]             int IDENTITY(1, 1) NOT NULL,
  [CO]                nvarchar(10) NULL,
  [Branch]            nvarchar(10) NULL,
  [TillNo]            nvarchar(5) NULL,
  [CashierID]         nvarchar(20) NULL,
  [CashupNo]          int DEFAULT 0 NOT NULL,
  [Name]              nvarchar(30) NULL,
  [Status]            nvarchar(1) NULL,
  [DocPrefix]         nvarchar(3) NULL,
  [OpenFloat]         float DEFAULT 0 NOT NULL,
  [CloseFloat]        float DEFAULT 0 NOT NULL,
  [Cash]              float DEFAULT 0 NOT NULL,
  [Cheques]           float DEFAULT 0 NOT NULL,
  [CreditCards]       float DEFAULT 0 NOT NULL,
  [Vouchers]          float DEFAULT 0 NOT NULL,
  [Transfers]         float DEFAULT 0 NOT NULL,
  [TenderAmount1]     float DEFAULT 0 NOT NULL,
  [TenderAmount2]     float DEFAULT 0 NOT NULL,
  [TenderAmount3]     float DEFAULT 0 NOT NULL,
  [TenderAmount4]     float DEFAULT 0 NOT NULL,
  [CashCount]         float DEFAULT 0 NOT NULL,
  [ChequesCount]      float DEFAULT 0 NOT NULL,
  [CreditCardsCount]  float DEFAULT 0 NOT NULL,
  [VouchersCount]     float DEFAULT 0 NOT NULL,
  [TransfersCount]    float DEFAULT 0 NOT NULL,
  [Tender1Count]      float DEFAULT 0 NOT NULL,
  [Tender2Count]      float DEFAULT 0 NOT NULL,
  [Tender3Count]      float DEFAULT 0 NOT NULL,
  [Tender4Count]      float DEFAULT 0 NOT NULL,
  [TenderCode1]       nvarchar(20) NULL,
  [TenderCode2]       nvarchar(20) NULL,
  [TenderCode3]       nvarchar(20) NULL,
  [TenderCode4]       nvarchar(20) NULL,
  [Pickups]           float DEFAULT 0 NOT NULL,
  [Payouts]           float DEFAULT 0 NOT NULL,
  [LastCashUpdate]    nvarchar(10) NULL,
  [LastCashUpTime]    nvarchar(8) NULL,
  [LastTxTp]          nvarchar(6) NULL,
  [LastDocNo]         nvarchar(15) NULL,
  [DTODate]           nvarchar(10) NULL,
  [DTOTime]           nvarchar(8) NULL,
  [DTOUser]           nvarchar(10) NULL,
  [DTOMacID]          nvarchar(20) NULL,
  [TillMessage]       nvarchar(200) NULL,
  [SealNo]            nvarchar(20) NULL,
  [SealSecurity]      nvarchar(20) NULL,
  [DefaultFloat]      float DEFAULT 0 NOT NULL,
  [VoidCount]         int DEFAULT 0 NOT NULL,
  [RoundingUP]        float DEFAULT 0 NOT NULL,
  [RoundingDown]      float DEFAULT 0 NOT NULL,
  [CashCountGross]    float DEFAULT 0 NOT NULL,
  [UnlockKey]         nvarchar(20) NULL,
  [ReliefTill]        nvarchar(10) NULL,
  [TenderForm1]       nvarchar(2) NULL,
  [TenderForm2]       nvarchar(2) NULL,
  [TenderForm3]       nvarchar(2) NULL,
  [TenderForm4]       nvarchar(2) NULL,
  [ManDiscount]       float DEFAULT 0 NOT NULL,
  [ManTotal]          float DEFAULT 0 NOT NULL,
  [ReturnTill]        nvarchar(1) NULL,
  [ReturnVouchers]    nvarchar(1) NULL,
  [AdminTill]         nvarchar(1) NULL,
  [UnderOver]         float DEFAULT 0 NOT NULL,
  [SysLock]           nvarchar(1) NULL,
  [DefaultName]       nvarchar(30) NULL,
  [ParkSalesOnly]     nvarchar(1) NULL,
  [ParkSalesMaxLimit] float DEFAULT 0 NOT NULL,
  [ExpressTill]       nvarchar(1) NULL,
  [ExpressStatus]     nvarchar(1) NULL,
  [TellerTill]        nvarchar(1) NULL,
  [ExpressCallTime]   int DEFAULT 0 NOT NULL,
  [ExpressCallTill]   nvarchar(5) NULL,
  [Wallets]           float DEFAULT 0 NOT NULL,
  [WalletsCount]      float DEFAULT 0 NOT NULL,
  [WalletKey]         nvarchar(20) NULL,
  [WalletPIN]         nvarchar(20) NULL,
  [COFTillNo]         nvarchar(5) NULL,
  [CashDevice]        nvarchar(2) NULL,
  [DateOpen]          nvarchar(10) NULL,
  [TimeOpen]          nvarchar(8) NULL,
  [DateClose]         nvarchar(10) NULL,
  [TimeClose]         nvarchar(8) NULL,
  [BioID]             int DEFAULT 0 NOT NULL,
  [OfflineTill]       nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[POSTillMaster]  ADD CONSTRAINT [POSTillMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSCashiers] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [Branch]       nvarchar(10) NULL,
  [EmplNo]       nvarchar(20) NULL,
  [Name]         nvarchar(50) NULL,
  [Status]       nvarchar(1) NULL,
  [DefUserGroup] nvarchar(10) NULL,
  [IDNumber]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[POSCashiers]  ADD CONSTRAINT [POSCashiers_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSSalesReps] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [CO]      nvarchar(10) NULL,
  [Branch]  nvarchar(10) NULL,
  [RepCode] nvarchar(10) NULL,
  [RepName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[SYSSalesReps]  ADD CONSTRAINT [SYSSalesReps_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSBudgetPeriods] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [CO]      nvarchar(10) NULL,
  [ModCode] nvarchar(3) NULL,
  [BudYear] int DEFAULT 0 NOT NULL,
  [FromAP]  int DEFAULT 0 NOT NULL,
  [ToAP]    int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[SYSBudgetPeriods]  ADD CONSTRAINT [SYSBudgetPeriods_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SYSCSVTemplateHdr] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [TemplateCode] nvarchar(10) NULL,
  [Code]         nvarchar(10) NULL,
  [Description]  nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[SYSCSVTemplateHdr]  ADD CONSTRAINT [SYSCSVTemplateHdr_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysAppSettings] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [Platform]  nvarchar(20) NULL,
  [StoreURL]  nvarchar(255) NULL,
  [AppActive] nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SysAppSettings]  ADD CONSTRAINT [SysAppSettings_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysLanguageMst] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [Code1]        nvarchar(10) NULL,
  [CultureCode]  nvarchar(10) NULL,
  [LanguageName] nvarchar(50) NULL,
  [CountryCode]  nvarchar(5) NULL
) ;
ALTER TABLE [dbo].[SysLanguageMst]  ADD CONSTRAINT [SysLanguageMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SysMstMetaData] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [AppID]       int DEFAULT 0 NOT NULL,
  [TxTp]        nvarchar(6) NULL,
  [FieldName]   nvarchar(50) NULL,
  [Description] nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[SysMstMetaData]  ADD CONSTRAINT [SysMstMetaData_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKSubDept] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [DeptCode]    nvarchar(10) NULL,
  [SubDept]     nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKSubDept]  ADD CONSTRAINT [STKSubDept_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKPack] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [PackSize]    nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKPack]  ADD CONSTRAINT [STKPack_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKMstSplitCodes] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [Branch]       nvarchar(10) NULL,
  [StockCode]    nvarchar(25) NULL,
  [LinkCode]     nvarchar(25) NULL,
  [SplitCode]    int DEFAULT 0 NOT NULL,
  [Description1] nvarchar(150) NULL,
  [Units]        int DEFAULT 0 NOT NULL,
  [PriceExcl]    float DEFAULT 0 NOT NULL,
  [PriceIncl]    float DEFAULT 0 NOT NULL,
  [PromFDate]    nvarchar(10) NULL,
  [PromTDate]    nvarchar(10) NULL,
  [PromFTime]    nvarchar(8) NULL,
  [PromTTime]    nvarchar(8) NULL,
  [PromMaxQty]   float DEFAULT 0 NOT NULL,
  [PromQtySold]  float DEFAULT 0 NOT NULL,
  [PromMCust]    float DEFAULT 0 NOT NULL,
  [DTODate]      nvarchar(10) NULL,
  [DTOTime]      nvarchar(8) NULL,
  [DTOUser]      nvarchar(10) NULL,
  [DTOMacID]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[STKMstSplitCodes]  ADD CONSTRAINT [STKMstSplitCodes_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKProperty] (
  [RecID]           int IDENTITY(1, 1) NOT NULL,
  [CO]              nvarchar(10) NULL,
  [PropNo]          int DEFAULT 0 NOT NULL,
  [PropCode]        nvarchar(10) NULL,
  [PropDescription] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKProperty]  ADD CONSTRAINT [STKProperty_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKProdGrowers] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [CO]         nvarchar(10) NULL,
  [Branch]     nvarchar(10) NULL,
  [GrowerCode] nvarchar(10) NULL,
  [GrowerName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKProdGrowers]  ADD CONSTRAINT [STKProdGrowers_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKProdSites] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [SiteCode] nvarchar(10) NULL,
  [SiteName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKProdSites]  ADD CONSTRAINT [STKProdSites_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKVCATVechType] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [CO]      nvarchar(10) NULL,
  [Branch]  nvarchar(10) NULL,
  [VCTCode] nvarchar(10) NULL,
  [VCTDesc] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[STKVCATVechType]  ADD CONSTRAINT [STKVCATVechType_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKBrands] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [BrandID]   nvarchar(20) NULL,
  [BrandName] nvarchar(100) NULL,
  [ParentID]  nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[STKBrands]  ADD CONSTRAINT [STKBrands_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GSMBrands] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [BrandID]   nvarchar(20) NULL,
  [BrandName] nvarchar(100) NULL,
  [ParentID]  nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[GSMBrands]  ADD CONSTRAINT [GSMBrands_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[STKUOMConversion] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [CO]           nvarchar(10) NULL,
  [ConversionID] nvarchar(20) NULL,
  [FromUnitID]   nvarchar(20) NULL,
  [ToUnitID]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[STKUOMConversion]  ADD CONSTRAINT [STKUOMConversion_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GSMUOMConversion] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [ConversionID] nvarchar(20) NULL,
  [FromUnitID]   nvarchar(20) NULL,
  [ToUnitID]     nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[GSMUOMConversion]  ADD CONSTRAINT [GSMUOMConversion_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[CRDClaimRsn] (
  [RecID]            int IDENTITY(1, 1) NOT NULL,
  [CO]               nvarchar(10) NULL,
  [ClaimCode]        nvarchar(10) NULL,
  [Description]      nvarchar(50) NULL,
  [UpdateStockValue] nvarchar(1) NULL,
  [UpdateRebate]     nvarchar(1) NULL,
  [PriceDifference]  nvarchar(1) NULL,
  [OtherIncome]      nvarchar(1) NULL,
  [SettlementDisc]   nvarchar(1) NULL,
  [TallyClaim]       nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[CRDClaimRsn]  ADD CONSTRAINT [CRDClaimRsn_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[CRDBuyers] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [BuyerCode] nvarchar(10) NULL,
  [BuyerName] nvarchar(50) NULL,
  [BuyerType] nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[CRDBuyers]  ADD CONSTRAINT [CRDBuyers_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBCategory1] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [CustGroup]   nvarchar(10) NULL,
  [Category1]   nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[DEBCategory1]  ADD CONSTRAINT [DEBCategory1_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBCategory2] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [Category]    nvarchar(10) NULL,
  [Category2]   nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[DEBCategory2]  ADD CONSTRAINT [DEBCategory2_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBCRMMaster] (
  [RecID]     int IDENTITY(1, 1) NOT NULL,
  [CO]        nvarchar(10) NULL,
  [CRMCode]   nvarchar(10) NULL,
  [CRMName]   nvarchar(50) NULL,
  [DefBranch] nvarchar(10) NULL
) ;
ALTER TABLE [dbo].[DEBCRMMaster]  ADD CONSTRAINT [DEBCRMMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[DEBCityMst] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [CityCode] nvarchar(10) NULL,
  [CityName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[DEBCityMst]  ADD CONSTRAINT [DEBCityMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSVIPStores] (
  [RecID]  int IDENTITY(1, 1) NOT NULL,
  [CO]     nvarchar(10) NULL,
  [COName] nvarchar(50) NULL,
  [Branch] nvarchar(10) NULL,
  [BRName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[POSVIPStores]  ADD CONSTRAINT [POSVIPStores_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[GSMVIPStores] (
  [RecID]  int IDENTITY(1, 1) NOT NULL,
  [CO]     nvarchar(10) NULL,
  [COName] nvarchar(50) NULL,
  [Branch] nvarchar(10) NULL,
  [BRName] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[GSMVIPStores]  ADD CONSTRAINT [GSMVIPStores_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[POSVIPProgress] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [Code]        nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[POSVIPProgress]  ADD CONSTRAINT [POSVIPProgress_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SVMProjectMst] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [ProjCode] nvarchar(10) NULL,
  [ProjName] nvarchar(100) NULL,
  [Status]   nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[SVMProjectMst]  ADD CONSTRAINT [SVMProjectMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SVMTimeSheetCats] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [BusLineCode] nvarchar(10) NULL,
  [CatCode]     nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[SVMTimeSheetCats]  ADD CONSTRAINT [SVMTimeSheetCats_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SVMTechBillCodes] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [TechCode] nvarchar(10) NULL,
  [BillCode] nvarchar(10) NULL
) ;
ALTER TABLE [dbo].[SVMTechBillCodes]  ADD CONSTRAINT [SVMTechBillCodes_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[SVMLineOfBusMst] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [BusLineCode] nvarchar(10) NULL,
  [Description] nvarchar(50) NULL
) ;
ALTER TABLE [dbo].[SVMLineOfBusMst]  ADD CONSTRAINT [SVMLineOfBusMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WKSCourierMst] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [Branch]      nvarchar(10) NULL,
  [CourierCode] nvarchar(10) NULL,
  [Name]        nvarchar(100) NULL,
  [LocnCode]    nvarchar(10) NULL
) ;
ALTER TABLE [dbo].[WKSCourierMst]  ADD CONSTRAINT [WKSCourierMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WKSTechnician] (
  [RecID]    int IDENTITY(1, 1) NOT NULL,
  [CO]       nvarchar(10) NULL,
  [Branch]   nvarchar(10) NULL,
  [TechCode] nvarchar(10) NULL,
  [TechName] nvarchar(50) NULL,
  [TechType] nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[WKSTechnician]  ADD CONSTRAINT [WKSTechnician_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[CROCodeMaster] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [CodeType]    nvarchar(6) NULL,
  [Code]        nvarchar(10) NULL,
  [Description] nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[CROCodeMaster]  ADD CONSTRAINT [CROCodeMaster_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[CROProcessMst] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [CO]          nvarchar(10) NULL,
  [ProcessCode] nvarchar(10) NULL,
  [Description] nvarchar(100) NULL,
  [ProcessSeq]  int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[CROProcessMst]  ADD CONSTRAINT [CROProcessMst_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WooAttributes] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [AppID]       int DEFAULT 0 NOT NULL,
  [AttributeId] int DEFAULT 0 NOT NULL,
  [Name]        nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[WooAttributes]  ADD CONSTRAINT [WooAttributes_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WooAttributeTerms] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [AppID]       int DEFAULT 0 NOT NULL,
  [AttributeId] int DEFAULT 0 NOT NULL,
  [TermId]      int DEFAULT 0 NOT NULL,
  [Name]        nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[WooAttributeTerms]  ADD CONSTRAINT [WooAttributeTerms_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WooTags] (
  [RecID] int IDENTITY(1, 1) NOT NULL,
  [AppID] int DEFAULT 0 NOT NULL,
  [TagId] int DEFAULT 0 NOT NULL,
  [Name]  nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[WooTags]  ADD CONSTRAINT [WooTags_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WooShippingClasses] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [AppID]      int DEFAULT 0 NOT NULL,
  [ShippingId] int DEFAULT 0 NOT NULL,
  [Name]       nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[WooShippingClasses]  ADD CONSTRAINT [WooShippingClasses_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[WooCategories] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [AppID]      int DEFAULT 0 NOT NULL,
  [CategoryId] int DEFAULT 0 NOT NULL,
  [Name]       nvarchar(200) NULL,
  [Parent]     int DEFAULT 0 NOT NULL
) ;
ALTER TABLE [dbo].[WooCategories]  ADD CONSTRAINT [WooCategories_idx00] PRIMARY KEY ([RecID]) ;
