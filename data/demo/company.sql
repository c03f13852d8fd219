-- Demo rows of the company database: one company with one branch, one accounting period that stays
-- open for the life of the demo, one user, the fleet code tables, vehicles, employees, a courier,
-- general-ledger accounts and past day-end runs.

INSERT INTO [dbo].[SysCompany] ([CO], [COName], [COBusAddress1], [COBusAddress2], [COBusAddress3], [COBusAddress4],
  [COPostAddress1], [COPostAddress2], [COPostAddress3], [COPostAddress4], [COPhone], [COFax], [COEmail], [CORegNo], [COVATNo],
  [COGroup], [COWebSite], [COBankName], [COBranchName], [COBranchCode], [COAccNo], [COAccName], [SerialNo], [Branches], [ShortName])
VALUES (N'VF', N'Velmora Demo Fleet (Pty) Ltd', N'12 Depot Road', N'Industria', N'Northfield', N'4001',
  N'P.O. Box 1200', N'Northfield', N'4000', N'', N'031 555 0100', N'031 555 0101', N'info@demo-fleet.example', N'2015/123456/07', N'4123456789',
  N'', N'www.demo-fleet.example', N'', N'', N'', N'', N'', N'', 1, N'DEMO FLEET') ;

INSERT INTO [dbo].[SysBranch] ([CO], [Branch], [BRName], [ShortName], [BRBusAddress1], [BRBusAddress2], [BRBusAddress3], [BRBusAddress4],
  [BRPostAddress1], [BRPostAddress2], [BRPostAddress3], [BRPostAddress4], [BRTel], [BRFax], [BREmail],
  [TradingBranch], [BranchCategory], [BranchType], [Online], [Licence], [BRWebSite], [Loyalty],
  [BRBankName], [BRBranchName], [BRBranchCode], [BRAccNo], [BRAccName], [BRRegNo], [BRVATNo], [DisplaySeq], [BRStatusBarColor])
VALUES (N'VF', N'001', N'Northfield Depot', N'DEPOT', N'12 Depot Road', N'Industria', N'Northfield', N'4001',
  N'P.O. Box 1200', N'Northfield', N'4000', N'', N'031 555 0100', N'031 555 0101', N'depot@demo-fleet.example',
  N'Y', N'T', N'S', N'Y', N'', N'www.demo-fleet.example', N'N',
  N'', N'', N'', N'', N'', N'2015/123456/07', N'4123456789', 1, N'') ;

INSERT INTO [dbo].[SysBRShare] ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP])
VALUES (N'VF', N'001', N'001', N'001', N'001', N'001', N'001', N'001') ;

INSERT INTO [dbo].[SYSAP] ([CO], [AP], [FromDate], [ToDate], [YearEnd], [YearEndRun], [APActive], [APOpen], [GLYear])
VALUES (N'VF', 1, N'2000/01/01', N'2099/12/31', N'N', N'', N'Y', N'Y', 2000) ;

INSERT INTO [dbo].[SYSDBConfig] ([DBVersion], [DBUpdateDate]) VALUES (N'14.47.00', N'2025/01/06') ;

INSERT INTO [dbo].[SysTax] ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [SysLock], [Usage]) VALUES (1, N'S', N'Standard Rate', 15, N'2000/01/01', N'2099/12/31', N'Y', N'B') ;
INSERT INTO [dbo].[SysTax] ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [SysLock], [Usage]) VALUES (2, N'Z', N'Zero Rated', 0, N'2000/01/01', N'2099/12/31', N'Y', N'B') ;
INSERT INTO [dbo].[SysTax] ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [SysLock], [Usage]) VALUES (3, N'E', N'Exempt', 0, N'2000/01/01', N'2099/12/31', N'Y', N'B') ;

-- The demo user and its group.
INSERT INTO [dbo].[SysUserGroup] ([CO], [UserGroup], [GroupDesc], [GroupType], [AllowViewCost], [AllowViewProfit], [ProfitCalcCost], [PswdExp], [PswdExpDays])
VALUES (N'VF', N'ADMIN', N'Administrators', N'A', N'Y', N'Y', N'N', N'N', 0) ;

INSERT INTO [dbo].[SysUser] ([UserCode], [UserPswd], [UserName], [Status], [DefCO], [PswdDate], [DefBranch], [DefSalesrep], [DefAccount],
  [DefTillNo], [InUse], [UserID], [BioID], [UserGroup], [Supervisor], [SuperCardNo], [AllowViewCost], [AllowViewProfit], [ProfitCalcCost],
  [DefWH], [DefaultPrinter], [EMail], [CellNo])
VALUES (N'DEMO', N'FLEET25', N'Demo Fleet Manager', N'A', N'VF', N'2025/01/06', N'001', N'', N'',
  N'', N'N', 1, 0, N'ADMIN', N'Y', N'', N'Y', N'Y', N'N',
  N'', N'', N'demo@demo-fleet.example', N'') ;

INSERT INTO [dbo].[SysUserComp] ([UserCode], [CO], [Branch], [ModCode]) VALUES (N'DEMO', N'VF', N'001', N'FLT') ;

INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 1, N'Fleet Management - Module Access', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 2, N'Transactions Menu', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 3, N'Master Files Menu', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 4, N'Vehicle Master', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 5, N'Other Masters Menu', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 6, N'Vehicle Types', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 7, N'Fuel Types', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 8, N'Transmission Types', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 9, N'Employees Menu', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 10, N'Employee Master', N'Y') ;
INSERT INTO [dbo].[SYSGrpAccess] ([CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]) VALUES (N'VF', N'ADMIN', N'FLT', 11, N'Employee Roles', N'Y') ;

-- Fleet code tables.
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTVHT', N'LDV', N'LIGHT DELIVERY VEHICLE', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTVHT', N'TRUCK', N'RIGID TRUCK', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTVHT', N'VAN', N'PANEL VAN', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTVHT', N'SEDAN', N'PASSENGER SEDAN', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTFUL', N'DSL', N'DIESEL', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTFUL', N'P95', N'PETROL 95 OCTANE', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTFUL', N'LPG', N'LIQUID PETROLEUM GAS', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTFUL', N'ELC', N'ELECTRIC', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTTRT', N'MAN', N'MANUAL', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTTRT', N'AUT', N'AUTOMATIC', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTTRT', N'AMT', N'AUTOMATED MANUAL', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTEMR', N'DRV', N'DRIVER', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTEMR', N'ASS', N'DRIVER ASSISTANT', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTEMR', N'MEC', N'MECHANIC', N'', N'', N'', 0, N'N', N'', N'', 0) ;
INSERT INTO [dbo].[SysCodeMaster] ([CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], [GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]) VALUES (N'VF', N'FLTEMR', N'FLM', N'FLEET MANAGER', N'', N'', N'', 0, N'N', N'', N'', 0) ;

INSERT INTO [dbo].[GLGCostCenterMaster] ([CO], [CostCenter], [Description]) VALUES (N'VF', N'ADM', N'Administration') ;
INSERT INTO [dbo].[GLGCostCenterMaster] ([CO], [CostCenter], [Description]) VALUES (N'VF', N'DEL', N'Deliveries') ;
INSERT INTO [dbo].[GLGCostCenterMaster] ([CO], [CostCenter], [Description]) VALUES (N'VF', N'WSH', N'Workshop') ;

-- Vehicles.
INSERT INTO [dbo].[FLTVehicles] ([CO], [RegisterNo], [LicenseNo], [Description], [VehicleType], [Make], [Model], [Year], [VINNo], [EngineNo],
  [FuelType], [FuelCapacity], [TransType], [Tonnage], [TrackingID], [TollTagID], [LicenseRenewal], [CostCenter], [AssetValue], [AssetValueDate],
  [InsuredBy], [InsurePolNo], [InsurePolRenewal], [InsureValue], [MaintPlanBy], [MaintPlanNo], [MaintPlanExpDate], [FinanceBy], [FinanceNo],
  [FinancePeriod], [ServiceIntervals], [LastServiceDate], [LastServiceKM], [LastKM], [Status], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'REG1001', N'NF 101-201', N'Delivery bakkie 1', N'LDV', N'TOYOTA', N'HILUX 2.4GD', N'2021', N'AHTKB8CD102345678', N'2GD1234567',
  N'DSL', 80, N'MAN', 1, N'TRK-0001', N'TAG-0001', N'2025/08/31', N'DEL', 385000, N'2024/03/01',
  N'SAFE INSURE', N'POL-77801', N'2025/07/01', 350000, N'TOYOTA FLEET', N'MP-1001', N'2026/02/28', N'Demo Bank Finance', N'FIN-5501',
  60, 10000, N'2024/11/18', 84000, 91250, N'A', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTVehicles] ([CO], [RegisterNo], [LicenseNo], [Description], [VehicleType], [Make], [Model], [Year], [VINNo], [EngineNo],
  [FuelType], [FuelCapacity], [TransType], [Tonnage], [TrackingID], [TollTagID], [LicenseRenewal], [CostCenter], [AssetValue], [AssetValueDate],
  [InsuredBy], [InsurePolNo], [InsurePolRenewal], [InsureValue], [MaintPlanBy], [MaintPlanNo], [MaintPlanExpDate], [FinanceBy], [FinanceNo],
  [FinancePeriod], [ServiceIntervals], [LastServiceDate], [LastServiceKM], [LastKM], [Status], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'REG1002', N'NF 102-202', N'8 ton delivery truck', N'TRUCK', N'ISUZU', N'FTR 850', N'2019', N'JALFTR34567890123', N'6HK1987654',
  N'DSL', 200, N'MAN', 8, N'TRK-0002', N'TAG-0002', N'2025/05/31', N'DEL', 1250000, N'2024/03/01',
  N'SAFE INSURE', N'POL-77802', N'2025/07/01', 1100000, N'', N'', N'', N'', N'',
  0, 15000, N'2024/12/02', 240000, 251800, N'A', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTVehicles] ([CO], [RegisterNo], [LicenseNo], [Description], [VehicleType], [Make], [Model], [Year], [VINNo], [EngineNo],
  [FuelType], [FuelCapacity], [TransType], [Tonnage], [TrackingID], [TollTagID], [LicenseRenewal], [CostCenter], [AssetValue], [AssetValueDate],
  [InsuredBy], [InsurePolNo], [InsurePolRenewal], [InsureValue], [MaintPlanBy], [MaintPlanNo], [MaintPlanExpDate], [FinanceBy], [FinanceNo],
  [FinancePeriod], [ServiceIntervals], [LastServiceDate], [LastServiceKM], [LastKM], [Status], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'REG1003', N'NF 103-203', N'Parts van', N'VAN', N'FORD', N'TRANSIT CUSTOM', N'2022', N'WF0XXXTTGXNA12345', N'YMR9876543',
  N'DSL', 70, N'AUT', 1.2, N'TRK-0003', N'', N'2025/10/31', N'WSH', 520000, N'2024/03/01',
  N'SAFE INSURE', N'POL-77803', N'2025/07/01', 480000, N'FORD PROTECT', N'MP-1003', N'2027/01/31', N'', N'',
  0, 15000, N'2024/09/09', 45000, 52310, N'A', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTVehicles] ([CO], [RegisterNo], [LicenseNo], [Description], [VehicleType], [Make], [Model], [Year], [VINNo], [EngineNo],
  [FuelType], [FuelCapacity], [TransType], [Tonnage], [TrackingID], [TollTagID], [LicenseRenewal], [CostCenter], [AssetValue], [AssetValueDate],
  [InsuredBy], [InsurePolNo], [InsurePolRenewal], [InsureValue], [MaintPlanBy], [MaintPlanNo], [MaintPlanExpDate], [FinanceBy], [FinanceNo],
  [FinancePeriod], [ServiceIntervals], [LastServiceDate], [LastServiceKM], [LastKM], [Status], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'REG1004', N'NF 104-204', N'Manager''s pool car', N'SEDAN', N'VOLKSWAGEN', N'POLO 1.0 TSI', N'2020', N'AAVZZZAWZLU123456', N'DKL1234567',
  N'P95', 40, N'MAN', 0, N'', N'', N'2025/03/31', N'ADM', 180000, N'2024/03/01',
  N'SAFE INSURE', N'POL-77804', N'2025/07/01', 165000, N'', N'', N'', N'', N'',
  0, 15000, N'2024/06/20', 60000, 73900, N'C', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;

-- Employees.
INSERT INTO [dbo].[FLTEmployees] ([CO], [EmplNo], [SurName], [FirstName], [CellPhone], [IDNo], [ContractNo], [LicenseRenewal], [LicenseCode],
  [PDPNo], [PDPRenewal], [RoleType], [AssignedBranch], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'E001', N'Naidoo', N'Kevin', N'082 555 0101', N'8001015009087', N'C-2019-01', N'2027/04/30', N'C1', N'PDP-1101', N'2025/09/30', N'DRV', N'001', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTEmployees] ([CO], [EmplNo], [SurName], [FirstName], [CellPhone], [IDNo], [ContractNo], [LicenseRenewal], [LicenseCode],
  [PDPNo], [PDPRenewal], [RoleType], [AssignedBranch], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'E002', N'Mokoena', N'Thabo James', N'083 555 0102', N'8506125012081', N'C-2020-04', N'2026/11/30', N'EC', N'PDP-1102', N'2025/06/30', N'DRV', N'001', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTEmployees] ([CO], [EmplNo], [SurName], [FirstName], [CellPhone], [IDNo], [ContractNo], [LicenseRenewal], [LicenseCode],
  [PDPNo], [PDPRenewal], [RoleType], [AssignedBranch], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'E003', N'O''Connor', N'Siobhan', N'084 555 0103', N'9203030123085', N'C-2022-02', N'2028/02/28', N'B', N'', N'', N'FLM', N'001', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTEmployees] ([CO], [EmplNo], [SurName], [FirstName], [CellPhone], [IDNo], [ContractNo], [LicenseRenewal], [LicenseCode],
  [PDPNo], [PDPRenewal], [RoleType], [AssignedBranch], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'E004', N'van der Merwe', N'Pieter', N'072 555 0104', N'7707075123089', N'C-2018-07', N'', N'', N'', N'', N'MEC', N'001', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;

-- A courier with two vehicles.
INSERT INTO [dbo].[FLTCourierMst] ([CO], [CourierCode], [Name], [Address1], [Address2], [Address3], [Address4], [PostCode],
  [Telephone1], [Telephone2], [Cellphone], [Contact], [EMail], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'SWIFT', N'Swift Couriers CC', N'4 Runway Park', N'Airport Industria', N'Northfield', N'', N'4030',
  N'031 555 0200', N'', N'082 555 0200', N'Lerato Dlamini', N'ops@swift-couriers.example', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;

INSERT INTO [dbo].[FLTCourierVehicles] ([CO], [CourierCode], [RegNo], [Description], [Model], [EarnCommission], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'SWIFT', N'NF 900-001', N'Courier panel van', N'NISSAN NV200', N'Y', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
INSERT INTO [dbo].[FLTCourierVehicles] ([CO], [CourierCode], [RegNo], [Description], [Model], [EarnCommission], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'SWIFT', N'NF 900-002', N'Courier motorcycle', N'HONDA ACE 125', N'N', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;

-- Pictures of the main window (1 to 8) and the company logo.
-- The general-ledger accounts the code tables pick from.
INSERT INTO [dbo].[GLGAccMaster] ([CO], [GLAccNo], [Description], [GroupDescription], [GLCategory], [AllowJnls], [AllowVAT], [VATCode], [ControlAcc], [AccType]) VALUES
  (N'VF', 1000, N'Vehicles at cost', N'Fixed Assets', N'FA', N'Y', N'N', N'', N'N', N'A'),
  (N'VF', 1010, N'Vehicles accumulated depreciation', N'Fixed Assets', N'FA', N'Y', N'N', N'', N'N', N'A'),
  (N'VF', 1200, N'Bank current account', N'Current Assets', N'CA', N'Y', N'N', N'', N'N', N'A'),
  (N'VF', 1210, N'Petty cash', N'Current Assets', N'CA', N'Y', N'N', N'', N'N', N'A'),
  (N'VF', 2100, N'Vehicle finance', N'Long-Term Liabilities', N'LL', N'Y', N'N', N'', N'N', N'L'),
  (N'VF', 2200, N'Trade creditors control', N'Current Liabilities', N'CL', N'N', N'N', N'', N'Y', N'L'),
  (N'VF', 2300, N'VAT output', N'Current Liabilities', N'CL', N'Y', N'Y', N'S', N'N', N'L'),
  (N'VF', 4000, N'Delivery income', N'Income', N'IN', N'Y', N'Y', N'S', N'N', N'I'),
  (N'VF', 5000, N'Fuel', N'Vehicle Expenses', N'EX', N'Y', N'Y', N'S', N'N', N'E'),
  (N'VF', 5010, N'Tolls and licences', N'Vehicle Expenses', N'EX', N'Y', N'N', N'', N'N', N'E'),
  (N'VF', 5020, N'Repairs and maintenance', N'Vehicle Expenses', N'EX', N'Y', N'Y', N'S', N'N', N'E') ;

-- Day-end runs of the depot already done: the program logs and starts the next one itself.
INSERT INTO [dbo].[SYSEODLog] ([CO], [Branch], [RunDate], [MonthEnd], [StartDate], [StartTime], [EndDate], [EndTime],
  [DTODate], [DTOTime], [DTOUser], [DTOMacID], [Status], [LogData]) VALUES
  (N'VF', N'001', N'2025/01/30', N'N', N'2025/01/31', N'07:02:11', N'2025/01/31', N'07:04:40', N'2025/01/31', N'07:01:58', N'DEMO', N'DEMO-PC', N'9',
   N'07:02:11 Day-end started for 2025/01/30' + CHAR(13) + CHAR(10) + N'07:03:05 Vehicle transactions closed' + CHAR(13) + CHAR(10) + N'07:04:40 Day-end completed'),
  (N'VF', N'001', N'2025/01/31', N'Y', N'2025/02/01', N'07:00:45', N'2025/02/01', N'07:09:12', N'2025/02/01', N'07:00:30', N'DEMO', N'DEMO-PC', N'9',
   N'07:00:45 Day-end started for 2025/01/31 (month-end)' + CHAR(13) + CHAR(10) + N'07:05:20 Period 2025/01 closed' + CHAR(13) + CHAR(10) + N'07:09:12 Day-end completed'),
  (N'VF', N'001', N'2025/02/01', N'N', N'2025/02/02', N'07:01:03', N'', N'', N'2025/02/02', N'07:00:51', N'DEMO', N'DEMO-PC', N'1',
   N'07:01:03 Day-end started for 2025/02/01') ;

INSERT INTO [dbo].[SysRepImages] ([CO], [ImageCode], [ImageName], [ImageData]) VALUES ('VF', '1', 'Road', 0x89504E470D0A1A0A0000000D49484452000000600000004008020000006A56E5590000019C4944415478DAEDD4D14644611486E1F7C23A9EC3B980AE2422222245444444442AA392CAA88CCAA82449928C74B48EBB840E3A8831B39A3DF3EF3D6BEFF978AFE0B1D6C7CC9E2927660F4C3931D730E5C4FCA12927168E4D39B17862CA89A553534EAC9C9B7262B569CA89B50B534EAC5F997262A365CA89CD6B534E6CDD9A7262BB6DCA899D3B534EEC3E987262FFD194138D27534E1C3D9B72E2E4C5941367AFA69C68BE9972E2F2DD9413AD0F534EDC744C39D1FE34E5C4FD9729276ACB53CA2916D07767FA3701F5AA56FF03AAD505D4ADD30D14C388383ABD1390A713C088D03401982887CEF88C08A5D33DD2018C08753BFF03156E44A8CF1A08A85823428DCEA0400532117792631851629D428C28B74EFE46945E27672342D1641BE94298087538A302E56044A8B74A0094DA8850A3930628A911A59CE4028DA8204D5226AAAC93C2888AEB8C6C44289D64239DCE8850B79323D0B046847AAB7C81866222D4E8140194D1880A4E7252232651278B1113AA33B011134A333013A1740A1AE92C4684BA9DB101F53722D4678D13A88F11A17667CC40BD8C7E00B1A17024A2C9D30E0000000049454E44AE426082) ;
INSERT INTO [dbo].[SysRepImages] ([CO], [ImageCode], [ImageName], [ImageData]) VALUES ('VF', '3', 'Truck', 0x89504E470D0A1A0A0000000D49484452000000600000004008020000006A56E559000000B84944415478DAEDD7B11102310C044055F2F117412554A27228873628829C0230CCFF4806077B73B1E6BC99E3FE78EA9706024080000102040810200504081020408000015240800001020408102005040810A09581F67DE902020408D01F7BB9DE4E151020408000010204081020408B008DBA8DD2F8FDA9DC6FDF06A81B68FB9C793A07EFCFD816793EC305D997CAFDF66D802600BDEFC8EE54EEF76E8BE23372662AF7BBB6450A204080000102040890000204E8D77901E35700A2EC67E17D0000000049454E44AE426082) ;
INSERT INTO [dbo].[SysRepImages] ([CO], [ImageCode], [ImageName], [ImageData]) VALUES ('VF', '5', 'Dial', 0x89504E470D0A1A0A0000000D49484452000000600000004008020000006A56E559000001464944415478DAEDDCC10DC3300805D03F4E86E84C9DB3BBE4D233A7E6562991AA26C6F021DF62822750621B8C757D2B7E0444500C68793C05F4B5F83F6E0474CA255D0A6C2E66462585441D3BB3B28C104F63632B98098568529810A36373568011EAEAC418A1B44E8011E6E958D47A2DCB16938CD043678B5D2AD101A5EB1CCB4D40B6D3E10522D19961E40C94AEB333A20062D3F13542B9E2FA47C7B1D0502B7D8E9FADD9495409E8940E0510B38E97510DA06B3AB7031AD9C72600F1EBB818B1030DEA34071AD7E90CE4A2D316C84BA72790A34E43A0CBBF3C5C40F13BF82C23143AE550890948400212908004D4F3443145474002CA052237BAE3BD5861203623969B55DA2462B99BE734E26D7F613062EC0FE231520B5E59200623EA2ED774A3027DD2EAB4D7AC86A67D342FA68943CDAC369B59D5D4B3E6E6F5F282DEEED0EB2FD7E303357994000E1A6EB40000000049454E44AE426082) ;
INSERT INTO [dbo].[SysRepImages] ([CO], [ImageCode], [ImageName], [ImageData]) VALUES ('VF', '8', 'Key', 0x89504E470D0A1A0A0000000D49484452000000600000004008020000006A56E559000000C84944415478DAEDD9C10DC3200C05508FD3D93B53D7C8BDF7AA89A21688EDBC2FCE209E4080894D0E13080001020408102040800410204080000102044800012A00F47A3E007D41D96B77073AA029CD142B752A1AC5629D7246B15EA796515CA253C808D034A0F3332F6D341E68C65A1BDBAE049AB71F01F502FA616C2B081020A758DB7BD05E9FFF8FD5E4260DA826509ED77C5EA024F5A0D440192A8AF3FA6F52932E00D4A0B2B102E8036BAB1F3FAB8000010204081020400208102040800001022480000DCB1BBDA8B35C11E333C10000000049454E44AE426082) ;
INSERT INTO [dbo].[SysRepImages] ([CO], [ImageCode], [ImageName], [ImageData]) VALUES ('VF', 'IMGLOGO', 'Logo', 0x89504E470D0A1A0A0000000D49484452000000480000002A08020000009FB38A41000000674944415478DAEDD9C10900200805D0D66897066BF64E0DD025A224E48967E15DBEA0A5B69EB20B181818D825D858EA6CF4CE9C71A9C0C0C0C0B2C2D2C63D181818D8B3B8070303038B8445067768DC838181813D3B9846AE04303030B0FF61FE6360606049611331C8269E48D00B540000000049454E44AE426082) ;
