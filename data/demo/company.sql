-- Demo rows of the company database: one company with one branch, one accounting period that stays
-- open for the life of the demo, one user, the fleet code tables, vehicles, employees and a courier.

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

-- A courier with one vehicle.
INSERT INTO [dbo].[FLTCourierMst] ([CO], [CourierCode], [Name], [Address1], [Address2], [Address3], [Address4], [PostCode],
  [Telephone1], [Telephone2], [Cellphone], [Contact], [EMail], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'SWIFT', N'Swift Couriers CC', N'4 Runway Park', N'Airport Industria', N'Northfield', N'', N'4030',
  N'031 555 0200', N'', N'082 555 0200', N'Lerato Dlamini', N'ops@swift-couriers.example', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;

INSERT INTO [dbo].[FLTCourierVehicles] ([CO], [CourierCode], [RegNo], [Description], [Model], [EarnCommission], [DTODate], [DTOTime], [DTOUser], [DTOMacID])
VALUES (N'VF', N'SWIFT', N'NF 900-001', N'Courier panel van', N'NISSAN NV200', N'Y', N'2025/01/06', N'08:00:00', N'DEMO', N'DEMO-PC') ;
