-- Demo rows of the common (control) database: one company database on the embedded engine,
-- the suite's program list and module list, and the fleet module's parameter and access definitions.
-- The fleet program's own version row is written by the demo builder, from the program's version.

INSERT INTO [dbo].[zcSettings] ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode], [DBConnector], [DBHost], [DBDBase],
  [DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [ZReportPath])
VALUES (N'VELMORA', N'Velmora Demo Fleet', 1, N'', N'SQLite', N'', N'VelmoraCompany.db',
  N'', N'', N'N', N'VF', N'001', N'001', N'') ;

INSERT INTO [dbo].[zcMainMenu] ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES (N'VELMORA', N'FLT', N'velFLT', N'Velmora Fleet Management') ;
INSERT INTO [dbo].[zcMainMenu] ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES (N'VELMORA', N'MNU', N'velMNU', N'Velmora Main Menu') ;
INSERT INTO [dbo].[zcMainMenu] ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES (N'VELMORA', N'STK', N'velSTK', N'Velmora Stock Control') ;
INSERT INTO [dbo].[zcMainMenu] ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES (N'VELMORA', N'DEB', N'velDEB', N'Velmora Debtors') ;
INSERT INTO [dbo].[zcMainMenu] ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES (N'VELMORA', N'EOD', N'velEOD', N'Velmora Day-End Processing') ;

INSERT INTO [dbo].[zcModules] ([Suite], [ModCode], [ModName], [EXEName], [Swop]) VALUES (N'VELMORA', N'FLT', N'Fleet Management', N'velFLT.exe', N'Y') ;
INSERT INTO [dbo].[zcModules] ([Suite], [ModCode], [ModName], [EXEName], [Swop]) VALUES (N'VELMORA', N'STK', N'Stock Control', N'velSTK.exe', N'Y') ;
INSERT INTO [dbo].[zcModules] ([Suite], [ModCode], [ModName], [EXEName], [Swop]) VALUES (N'VELMORA', N'DEB', N'Debtors', N'velDEB.exe', N'Y') ;
INSERT INTO [dbo].[zcModules] ([Suite], [ModCode], [ModName], [EXEName], [Swop]) VALUES (N'VELMORA', N'EOD', N'Day-End Processing', N'velEOD.exe', N'N') ;

INSERT INTO [dbo].[zcVersions] ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) VALUES (N'VELMORA', N'velEOD', N'Velmora Day-End Processing', N'14.47.00', N'2025/01/06', N'DEMO-PC') ;
INSERT INTO [dbo].[zcVersions] ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) VALUES (N'VELMORA', N'velMNU', N'Velmora Main Menu', N'14.47.00', N'2025/01/06', N'DEMO-PC') ;

-- Access points of the fleet module (the menu items are enabled by them).
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 1, N'Fleet Management - Module Access') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 2, N'Transactions Menu') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 3, N'Master Files Menu') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 4, N'Vehicle Master') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 5, N'Other Masters Menu') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 6, N'Vehicle Types') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 7, N'Fuel Types') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 8, N'Transmission Types') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 9, N'Employees Menu') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 10, N'Employee Master') ;
INSERT INTO [dbo].[zcSysAccess] ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES (N'VELMORA', N'FLT', 11, N'Employee Roles') ;

-- Parameter definitions the fleet module reads, with the suite's defaults.
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'C', N'', 20, N'General Ledger Account Required on Code Tables', N'N') ;
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'C', N'', 69, N'Default Bank Code', N'') ;
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'B', N'', 2, N'Default Warehouse', N'') ;
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'B', N'', 134, N'Range Code Tables to Offline Tills', N'N') ;
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'B', N'', 149, N'Print Branch Details in place of Company Details', N'N') ;
INSERT INTO [dbo].[zcSysParmControl] ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES (N'VELMORA', N'M', N'SYS', 161, N'Show the Main Background Picture', N'Y') ;
