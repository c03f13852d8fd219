-- Common (control) database of the suite: the tables the fleet module reads and writes.
-- The suite's own servers hold the full tables; this script creates the columns the module uses,
-- for the embedded test and demo databases.

-- ----------------------------------------------------------------------------------------------------
-- Control tables of the suite
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE [dbo].[zcSettings] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [Suite]       nvarchar(10) NULL,
  [DisplayName] nvarchar(50) NULL,
  [DisplaySeq]  int DEFAULT 0 NOT NULL,
  [SvrCatCode]  nvarchar(10) NULL,
  [DBConnector] nvarchar(50) NULL,
  [DBHost]      nvarchar(100) NULL,
  [DBDBase]     nvarchar(100) NULL,
  [DBUser]      nvarchar(50) NULL,
  [DBPswd]      nvarchar(50) NULL,
  [DBOnAzure]   nvarchar(1) NULL,
  [DefCO]       nvarchar(10) NULL,
  [DefBranch]   nvarchar(10) NULL,
  [DefHQBranch] nvarchar(10) NULL,
  [ZReportPath] nvarchar(255) NULL,
  [Img01]       image NULL,
  [Img02]       image NULL
) ;
ALTER TABLE [dbo].[zcSettings]  ADD CONSTRAINT [zcSettings_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcVersions] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [Suite]       nvarchar(10) NULL,
  [PgmName]     nvarchar(50) NULL,
  [Description] nvarchar(100) NULL,
  [Version]     nvarchar(20) NULL,
  [LastUpd]     nvarchar(10) NULL,
  [LastPCName]  nvarchar(20) NULL
) ;
ALTER TABLE [dbo].[zcVersions]  ADD CONSTRAINT [zcVersions_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcMainMenu] (
  [RecID]       int IDENTITY(1, 1) NOT NULL,
  [Suite]       nvarchar(10) NULL,
  [MenuCode]    nvarchar(10) NULL,
  [PgmName]     nvarchar(50) NULL,
  [DisplayName] nvarchar(100) NULL
) ;
ALTER TABLE [dbo].[zcMainMenu]  ADD CONSTRAINT [zcMainMenu_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcModules] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [Suite]   nvarchar(10) NULL,
  [ModCode] nvarchar(3) NULL,
  [ModName] nvarchar(50) NULL,
  [EXEName] nvarchar(100) NULL,
  [Swop]    nvarchar(1) NULL
) ;
ALTER TABLE [dbo].[zcModules]  ADD CONSTRAINT [zcModules_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcErrorMessages] (
  [RecID]   int IDENTITY(1, 1) NOT NULL,
  [Suite]   nvarchar(10) NULL,
  [ErrorNo] nvarchar(10) NULL,
  [Message] nvarchar(1024) NULL,
  [Comment] nvarchar(1024) NULL
) ;
ALTER TABLE [dbo].[zcErrorMessages]  ADD CONSTRAINT [zcErrorMessages_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcSysParmControl] (
  [RecID]        int IDENTITY(1, 1) NOT NULL,
  [Suite]        nvarchar(10) NULL,
  [ParmType]     nvarchar(10) NULL,
  [ModCode]      nvarchar(3) NULL,
  [ParmNo]       int DEFAULT 0 NOT NULL,
  [ParmName]     nvarchar(100) NULL,
  [DefaultValue] nvarchar(max) NULL
) ;
ALTER TABLE [dbo].[zcSysParmControl]  ADD CONSTRAINT [zcSysParmControl_idx00] PRIMARY KEY ([RecID]) ;

CREATE TABLE [dbo].[zcSysAccess] (
  [RecID]      int IDENTITY(1, 1) NOT NULL,
  [Suite]      nvarchar(10) NULL,
  [ModCode]    nvarchar(3) NULL,
  [AccessNo]   int DEFAULT 0 NOT NULL,
  [AccessName] nvarchar(200) NULL
) ;
ALTER TABLE [dbo].[zcSysAccess]  ADD CONSTRAINT [zcSysAccess_idx00] PRIMARY KEY ([RecID]) ;
