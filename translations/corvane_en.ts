<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>AddFaceCompareWidget</name>
        <message>
            <source>TK_StrangerStrategy</source>
            <translation>Stranger strategy</translation>
        </message>
        <message>
            <source>TK_PutInStorage</source>
            <translation>Library strategy </translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_IsEnable</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_NoDevicesToSet</source>
            <translation>No device to set</translation>
        </message>
        <message>
            <source>TK_Face</source>
            <translation>(face)</translation>
        </message>
        <message>
            <source>TK_NoConfigurableCamera</source>
            <translation>No camera left to configure</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The request timed out</translation>
        </message>
        <message>
            <source>TK_StrategyTooMore</source>
            <translation>At most four strategies</translation>
        </message>
        <message>
            <source>TK_StrangerPolicyNoDeleted</source>
            <translation>The stranger strategy cannot be deleted</translation>
        </message>
        <message>
            <source>TK_TwoStrategyAtLeast</source>
            <translation>At least two strategies are needed</translation>
        </message>
        <message>
            <source>TK_EditFaceStrategy</source>
            <translation>Edit face strategy</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete it?</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_InvalidTime</source>
            <translation>Duration must be 1-999999</translation>
        </message>
        <message>
            <source>TK_NoPersonGroupSelect</source>
            <translation>No person group chosen</translation>
        </message>
        <message>
            <source>TK_AddStrategyFail</source>
            <translation>No strategy was added</translation>
        </message>
        <message>
            <source>TK_AddStrategyPartFail</source>
            <translation>Some strategies were not stored</translation>
        </message>
    </context>
    <context>
        <name>AddLibWidget</name>
        <message>
            <source>TK_addLib</source>
            <translation>Add library</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_libName</source>
            <translation>Library name</translation>
        </message>
        <message>
            <source>TK_OrgTag</source>
            <translation>Parent library</translation>
        </message>
        <message>
            <source>TK_remark</source>
            <translation>Remark</translation>
        </message>
        <message>
            <source>TK_LibId</source>
            <translation>Library ID</translation>
        </message>
        <message>
            <source>TK_libEdit</source>
            <translation>Edit library</translation>
        </message>
        <message>
            <source>TK_LibNameEmpty</source>
            <translation>The library name is empty</translation>
        </message>
        <message>
            <source>TK_AddFailed</source>
            <translation>Add failed: </translation>
        </message>
        <message>
            <source>TK_ModifyFailed</source>
            <translation>Change failed: </translation>
        </message>
        <message>
            <source>TK_ChooseAllowedLibrary</source>
            <translation>Choose a library you have the rights for</translation>
        </message>
    </context>
    <context>
        <name>AddLicensePlateInfo</name>
        <message>
            <source>TK_AddLicensePlate</source>
            <translation>Add plate</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateLib</source>
            <translation>Add plate library</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_CustomTime</source>
            <translation>Custom period</translation>
        </message>
        <message>
            <source>TK_ValidState</source>
            <translation>Validity state</translation>
        </message>
        <message>
            <source>TK_remark</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_PermanentValidity</source>
            <translation>Permanent</translation>
        </message>
        <message>
            <source>TK_Custom</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateInfo</source>
            <translation>Add plate</translation>
        </message>
        <message>
            <source>TK_EditLicensePlateInfo</source>
            <translation>Edit plate</translation>
        </message>
        <message>
            <source>TK_LibNameEmpty</source>
            <translation>The plate number is empty</translation>
        </message>
        <message>
            <source>TK_AddFailed</source>
            <translation>Adding failed: </translation>
        </message>
        <message>
            <source>TK_ModifyFailed</source>
            <translation>Changing failed: </translation>
        </message>
        <message>
            <source>TK_ChooseAllowedLibrary</source>
            <translation>Choose a library you have the rights for</translation>
        </message>
        <message>
            <source>TK_PlateAddedToLibrary</source>
            <translation>%1 added to the plate library %2</translation>
        </message>
    </context>
    <context>
        <name>AddLicensePlateLib</name>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateLib</source>
            <translation>Add plate library</translation>
        </message>
        <message>
            <source>TK_libName</source>
            <translation>Library name</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_remark</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_EditLicensePlateLib</source>
            <translation>Edit plate library</translation>
        </message>
        <message>
            <source>TK_LicensePlateLibNoEmpty</source>
            <translation>The library name is empty</translation>
        </message>
        <message>
            <source>TK_AddFailed</source>
            <translation>Adding failed: </translation>
        </message>
        <message>
            <source>TK_ModifyFailed</source>
            <translation>Changing failed: </translation>
        </message>
        <message>
            <source>TK_ChooseAllowedLibrary</source>
            <translation>Choose a library you have the rights for</translation>
        </message>
    </context>
    <context>
        <name>AiSearchWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateImage</source>
            <translation>Plate picture</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_LicensePlateOptional</source>
            <translation>Plate (optional)</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_Reset</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>TK_StopSearch</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_SearchResult</source>
            <translation>Results</translation>
        </message>
        <message>
            <source>TK_NoDeviceSelected</source>
            <translation>No camera selected</translation>
        </message>
        <message>
            <source>TK_NoYXAConfig</source>
            <translation>The selected cameras have no analysis server</translation>
        </message>
        <message>
            <source>TK_TimeOut</source>
            <translation>Timed out</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Loading failed</translation>
        </message>
        <message>
            <source>TK_DownloadFailed</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>TK_DownloadingPic</source>
            <translation>Downloading pictures...</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_NoEnterLib</source>
            <translation>Not in a library</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateInfo</source>
            <translation>Add plate</translation>
        </message>
        <message>
            <source>TK_SeeLicensePlateInfo</source>
            <translation>Plate records</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save Export</translation>
        </message>
        <message>
            <source>TK_ExportOpenFaile</source>
            <translation>The export file could not be written</translation>
        </message>
        <message>
            <source>TK_WriteFile</source>
            <translation>Writing the workbook...</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_ExportIncomplete</source>
            <translation>Export incomplete, records written / expected:</translation>
        </message>
        <message>
            <source>TK_ExportPicturesMissing</source>
            <translation>Exported; plate pictures missing:</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
    </context>
    <context>
        <name>AlarmIdentity</name>
        <message>
            <source>TK_AlarmChannel</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>TK_AlarmDevice</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_AlarmNumber</source>
            <translation>Alarm No.</translation>
        </message>
    </context>
    <context>
        <name>AlarmRealWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_AlarmTime</source>
            <translation>Alarm time</translation>
        </message>
        <message>
            <source>TK_AlarmDevice</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_AlarmChannel</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>TK_AlarmType</source>
            <translation>Alarm type</translation>
        </message>
        <message>
            <source>TK_AlarmProcesser</source>
            <translation>Processed by</translation>
        </message>
        <message>
            <source>TK_AlarmState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_AlarmNote</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_ShowAlarmDetail</source>
            <translation>Show alarm text</translation>
        </message>
        <message>
            <source>TK_ShowAlarmCount</source>
            <translation>Show alarm count</translation>
        </message>
        <message>
            <source>TK_ShowNoting</source>
            <translation>Show nothing</translation>
        </message>
        <message>
            <source>TK_LiveAlarm</source>
            <translation>Real-time alarms</translation>
        </message>
        <message>
            <source>TK_Process</source>
            <translation>Process</translation>
        </message>
        <message>
            <source>TK_Clear</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>TK_StopRefresh</source>
            <translation>Stop refreshing</translation>
        </message>
        <message>
            <source>TK_SeleteAlarmToProcess</source>
            <translation>Select the alarms to process</translation>
        </message>
        <message>
            <source>TK_DeviceNotExist</source>
            <translation>The device does not exist</translation>
        </message>
        <message>
            <source>TK_ProcessAlarmFinised</source>
            <translation>Alarms processed</translation>
        </message>
        <message>
            <source>TK_RefreshHeld</source>
            <translation>New alarms wait while the pointer is on the list</translation>
        </message>
    </context>
    <context>
        <name>AttendanceList</name>
        <message>
            <source>TK_Item</source>
            <translation>items</translation>
        </message>
        <message>
            <source>TK_AttendanceLib</source>
            <translation>Attendance libraries</translation>
        </message>
        <message>
            <source>TK_FaceLib</source>
            <translation>Face libraries</translation>
        </message>
        <message>
            <source>TK_AI_PersonManage</source>
            <translation>Person management</translation>
        </message>
        <message>
            <source>TK_AddItem</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Remove</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_SaveFail</source>
            <translation>Saving failed</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_AttendanceLibsInUse</source>
            <translation>Not removed, an attendance point uses them: %1. Delete the point first.</translation>
        </message>
        <message>
            <source>TK_ListSeparator</source>
            <translation>, </translation>
        </message>
    </context>
    <context>
        <name>AttendancePointSetDlg</name>
        <message>
            <source>TK_EditAttendancePoint</source>
            <translation>Edit attendance point</translation>
        </message>
        <message>
            <source>TK_NewAttendancePoint</source>
            <translation>New attendance point</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Use</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_AttendanceLib</source>
            <translation>Attendance libraries</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_NoDevicesToSet</source>
            <translation>No camera is left to set</translation>
        </message>
        <message>
            <source>TK_PleaseSetAttendance</source>
            <translation>Set up attendance libraries first</translation>
        </message>
        <message>
            <source>TK_NoAttendanceSelected</source>
            <translation>Choose at least one attendance library</translation>
        </message>
        <message>
            <source>TK_AddFailed</source>
            <translation>Saving the point failed</translation>
        </message>
    </context>
    <context>
        <name>AttendancePointSetting</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_AttendanceLib</source>
            <translation>Attendance libraries</translation>
        </message>
        <message>
            <source>TK_Similarity</source>
            <translation>Similarity</translation>
        </message>
        <message>
            <source>TK_EnableStatus</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_AttendancePoint</source>
            <translation>Attendance points</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_StrategyEnabled</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_StrategyDisabled</source>
            <translation>Disabled</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete the attendance points of the chosen cameras?</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_SeleteDeviceToDelete</source>
            <translation>Check the cameras to delete</translation>
        </message>
        <message>
            <source>TK_DeletePartFailed</source>
            <translation>Some deletions failed: </translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Updated</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
    </context>
    <context>
        <name>BackupConfigXml</name>
        <message>
            <source>TK_Paused</source>
            <translation>Paused</translation>
        </message>
    </context>
    <context>
        <name>BackupDataDialog</name>
        <message>
            <source>TK_BackupData</source>
            <translation>Back up data</translation>
        </message>
        <message>
            <source>TK_BackupType</source>
            <translation>Backup kind</translation>
        </message>
        <message>
            <source>TK_FilePath</source>
            <translation>Save folder</translation>
        </message>
        <message>
            <source>TK_BackupProgress</source>
            <translation>Backup progress</translation>
        </message>
        <message>
            <source>TK_DownloadProgress</source>
            <translation>Download progress</translation>
        </message>
        <message>
            <source>TK_BeginBackup</source>
            <translation>Start backup</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_BackupNeedTimeNotClose</source>
            <translation>A backup takes a while; keep the program running</translation>
        </message>
        <message>
            <source>TK_SavePath</source>
            <translation>Save folder</translation>
        </message>
        <message>
            <source>TK_BackupFailed</source>
            <translation>Backup failed</translation>
        </message>
        <message>
            <source>TK_DownError</source>
            <translation>download error</translation>
        </message>
        <message>
            <source>TK_BackupFinish</source>
            <translation>Backup finished</translation>
        </message>
        <message>
            <source>TK_All</source>
            <translation>Everything</translation>
        </message>
        <message>
            <source>TK_DataBase</source>
            <translation>Database</translation>
        </message>
        <message>
            <source>TK_Log</source>
            <translation>Logs</translation>
        </message>
        <message>
            <source>TK_Alarm</source>
            <translation>Alarms</translation>
        </message>
        <message>
            <source>TK_BackupSavedAs</source>
            <translation>Saved as</translation>
        </message>
    </context>
    <context>
        <name>BackupTaskList</name>
        <message>
            <source>TK_Waiting</source>
            <translation>Waiting</translation>
        </message>
        <message>
            <source>TK_Downloading</source>
            <translation>Downloading</translation>
        </message>
        <message>
            <source>TK_Paused</source>
            <translation>Paused</translation>
        </message>
    </context>
    <context>
        <name>CalendarWidget</name>
        <message>
            <source>TK_TimeSelect</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_SelectTime</source>
            <translation>Select time</translation>
        </message>
        <message>
            <source>TK_SelectDate</source>
            <translation>Select date</translation>
        </message>
    </context>
    <context>
        <name>CarBigImageWidget</name>
        <message>
            <source>Form</source>
            <translation>Vehicle picture</translation>
        </message>
        <message>
            <source>TK_ViewBigImage</source>
            <translation>View picture</translation>
        </message>
        <message>
            <source>TK_AssociatedLicensePlate</source>
            <translation>Associated plate</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_AddToPlateLib</source>
            <translation>Add to plate library</translation>
        </message>
        <message>
            <source>TK_PermanentValidity</source>
            <translation>Permanent</translation>
        </message>
        <message>
            <source>TK_HaveExpired</source>
            <translation>Not valid</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
    </context>
    <context>
        <name>CircleWidget</name>
        <message>
            <source>TK_stranger</source>
            <translation>Stranger</translation>
        </message>
    </context>
    <context>
        <name>CuriseActionListWidget</name>
        <message>
            <source>TK_UpMove</source>
            <translation>Move up</translation>
        </message>
        <message>
            <source>TK_DownMove</source>
            <translation>Move down</translation>
        </message>
        <message>
            <source>TK_AddItem</source>
            <translation>Add a point</translation>
        </message>
        <message>
            <source>SubtractItem</source>
            <translation>Remove the point</translation>
        </message>
        <message>
            <source>TK_PresetPosition</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Dwell (s)</translation>
        </message>
        <message>
            <source>TK_SeletePersonfaceToDelete</source>
            <translation>Select a row to delete</translation>
        </message>
        <message>
            <source>TK_SetCruiseInfo</source>
            <translation>Add at least one point to the cruise</translation>
        </message>
        <message>
            <source>TK_Curise</source>
            <translation>Cruise </translation>
        </message>
    </context>
    <context>
        <name>CustomFontStyles</name>
        <message>
            <source>Form</source>
            <translation>Outlined text</translation>
        </message>
    </context>
    <context>
        <name>DetectionParamConfig</name>
        <message>
            <source>TK_Use</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>TK_AlmInterval</source>
            <translation>Alarm interval</translation>
        </message>
        <message>
            <source>TK_Second</source>
            <translation>s</translation>
        </message>
        <message>
            <source>TK_AlmOutput</source>
            <translation>Alarm output</translation>
        </message>
        <message>
            <source>TK_Sensitivity</source>
            <translation>Sensitivity</translation>
        </message>
        <message>
            <source>TK_AlmVideotape</source>
            <translation>Alarm recording</translation>
        </message>
        <message>
            <source>TK_FtpUpload</source>
            <translation>FTP upload</translation>
        </message>
        <message>
            <source>TK_AlmMail</source>
            <translation>E-mail</translation>
        </message>
        <message>
            <source>TK_ClearArea</source>
            <translation>Clear area</translation>
        </message>
        <message>
            <source>TK_BFTime</source>
            <translation>Arming time</translation>
        </message>
    </context>
    <context>
        <name>DevAddDialog</name>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_Protocol</source>
            <translation>Protocol</translation>
        </message>
        <message>
            <source>TK_Ip</source>
            <translation>IP</translation>
        </message>
        <message>
            <source>TK_Port</source>
            <translation>Port</translation>
        </message>
        <message>
            <source>TK_DevId</source>
            <translation>Device ID</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>TK_Orga</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_Domain</source>
            <translation>Domain</translation>
        </message>
        <message>
            <source>TK_YXA</source>
            <translation>Analysis server</translation>
        </message>
        <message>
            <source>TK_MDU</source>
            <translation>Media server</translation>
        </message>
        <message>
            <source>TK_NRU</source>
            <translation>Recording server</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_Test</source>
            <translation>Test</translation>
        </message>
        <message>
            <source>TK_Update</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>TK_AddDevice</source>
            <translation>Add Device</translation>
        </message>
        <message>
            <source>TK_ModifyDevice</source>
            <translation>Modify Device</translation>
        </message>
        <message>
            <source>TK_NoYxa</source>
            <translation>No analysis server</translation>
        </message>
        <message>
            <source>TK_NotConfig</source>
            <translation>Not configured</translation>
        </message>
        <message>
            <source>TK_NotSupport</source>
            <translation>Not supported</translation>
        </message>
        <message>
            <source>TK_Auto</source>
            <translation>Auto</translation>
        </message>
        <message>
            <source>TK_NotUseYxa</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_DevNameEmpty</source>
            <translation>Enter the device name</translation>
        </message>
        <message>
            <source>TK_DevPortEmpty</source>
            <translation>Enter the port</translation>
        </message>
        <message>
            <source>TK_DevPortInvalidate</source>
            <translation>Port must be 1 to 65535</translation>
        </message>
        <message>
            <source>TK_DevIpEmpty</source>
            <translation>Enter the address</translation>
        </message>
        <message>
            <source>TK_DevUsernameEmpty</source>
            <translation>Enter the user name</translation>
        </message>
        <message>
            <source>TK_DevPasswordEmpty</source>
            <translation>The password cannot be empty</translation>
        </message>
        <message>
            <source>TK_P2PDevIdEmpty</source>
            <translation>Enter the device ID</translation>
        </message>
        <message>
            <source>TK_CurDevType</source>
            <translation>Chosen type</translation>
        </message>
        <message>
            <source>TK_ReallDevType</source>
            <translation>Detected type</translation>
        </message>
        <message>
            <source>TK_AddErrorDevTypeConfim</source>
            <translation>Add the device with the detected type?</translation>
        </message>
        <message>
            <source>TK_AddDeviceTip</source>
            <translation>Add Device</translation>
        </message>
        <message>
            <source>TK_ConnectSuccess</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a File</translation>
        </message>
        <message>
            <source>TK_ImgLoadFailed</source>
            <translation>Cannot load the picture</translation>
        </message>
        <message>
            <source>TK_ReadQrcodeFailed</source>
            <translation>No code found in the picture</translation>
        </message>
    </context>
    <context>
        <name>DevAddReportDialog</name>
        <message>
            <source>TK_Index</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_ChannelNumber</source>
            <translation>Channels</translation>
        </message>
        <message>
            <source>TK_AddRs</source>
            <translation>Add Result</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_AddReport</source>
            <translation>Add Report</translation>
        </message>
        <message>
            <source>TK_ReTry</source>
            <translation>Retry</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added successfully</translation>
        </message>
        <message>
            <source>TK_SelectDeviceFirst</source>
            <translation>Check a device first</translation>
        </message>
    </context>
    <context>
        <name>DevDiscoveryDialog</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_DevMode</source>
            <translation>Model</translation>
        </message>
        <message>
            <source>TK_ChannelNumber</source>
            <translation>Channels</translation>
        </message>
        <message>
            <source>TK_ConnectRs</source>
            <translation>Connection</translation>
        </message>
        <message>
            <source>TK_AllDevType</source>
            <translation>All device types</translation>
        </message>
        <message>
            <source>TK_AllResult</source>
            <translation>All results</translation>
        </message>
        <message>
            <source>TK_ConnectSuccess</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_CONNECT_TIMEOUT</source>
            <translation>Connecting to the device timed out</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR</source>
            <translation>Wrong device password</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_USER_ERROR</source>
            <translation>Wrong device user name</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_HAD_IN_QUOR</source>
            <translation>The device is already on the platform</translation>
        </message>
        <message>
            <source>TK_AutoSearch</source>
            <translation>Discover</translation>
        </message>
        <message>
            <source>TK_Username</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>TK_Available</source>
            <translation>Available:</translation>
        </message>
        <message>
            <source>TK_Selected</source>
            <translation>Selected:</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_StopSearch</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_StartSearch</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_UserNameEmpty</source>
            <translation>Enter the user name</translation>
        </message>
        <message>
            <source>TK_PasswordEmpty</source>
            <translation>Enter the password</translation>
        </message>
        <message>
            <source>TK_IpStartEmpty</source>
            <translation>Enter the first address</translation>
        </message>
        <message>
            <source>TK_IpEndEmpty</source>
            <translation>Enter the last address</translation>
        </message>
        <message>
            <source>TK_IpStartInvalidate</source>
            <translation>Invalid first address</translation>
        </message>
        <message>
            <source>TK_IpEndInvalidate</source>
            <translation>Invalid last address</translation>
        </message>
        <message>
            <source>TK_IpEndLessThanStart</source>
            <translation>The last address is below the first</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_SelectDeviceFirst</source>
            <translation>Check a device first</translation>
        </message>
    </context>
    <context>
        <name>DevExportDialog</name>
        <message>
            <source>TK_ExportDev</source>
            <translation>Export Devices</translation>
        </message>
        <message>
            <source>TK_ExportTemplet</source>
            <translation>Export Template</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save Export</translation>
        </message>
        <message>
            <source>TK_ExportTempletFaile</source>
            <translation>Cannot write the file</translation>
        </message>
    </context>
    <context>
        <name>DeviceInOrgaWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>IP</source>
            <translation>IP address</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_GroupName</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_Channel</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>TK_Protocol</source>
            <translation>Protocol</translation>
        </message>
        <message>
            <source>MAC</source>
            <translation>MAC address</translation>
        </message>
    </context>
    <context>
        <name>DevImportDialog</name>
        <message>
            <source>TK_ImportDev</source>
            <translation>Import Devices</translation>
        </message>
        <message>
            <source>TK_FilePath</source>
            <translation>File</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_FilePathEmpty</source>
            <translation>Choose a file</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a File</translation>
        </message>
    </context>
    <context>
        <name>DevInServWidget</name>
        <message>
            <source>TK_IpPort</source>
            <translation>IP:Port</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_LoginTime</source>
            <translation>Login time</translation>
        </message>
        <message>
            <source>TK_OnlineTime</source>
            <translation>Online (s)</translation>
        </message>
    </context>
    <context>
        <name>DevManageWidget</name>
        <message>
            <source>TK_DevManager</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_Filter</source>
            <translation>Filter</translation>
        </message>
        <message>
            <source>TK_AutoSearch</source>
            <translation>Discover</translation>
        </message>
        <message>
            <source>TK_ManualAdd</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Import</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_DevState</source>
            <translation>Device Status</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_DevMode</source>
            <translation>Model</translation>
        </message>
        <message>
            <source>TK_OnlineState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_GroupName</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_ChannelNumber</source>
            <translation>Channels</translation>
        </message>
        <message>
            <source>TK_Protocol</source>
            <translation>Protocol</translation>
        </message>
        <message>
            <source>TK_RelateServer</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Menu</translation>
        </message>
        <message>
            <source>TK_NoYxa</source>
            <translation>No analysis server</translation>
        </message>
        <message>
            <source>TK_NotConfig</source>
            <translation>Not configured</translation>
        </message>
        <message>
            <source>TK_NotSupport</source>
            <translation>Not supported</translation>
        </message>
        <message>
            <source>TK_Auto</source>
            <translation>Auto</translation>
        </message>
        <message>
            <source>TK_GetDevicesFailed </source>
            <translation>Loading devices failed </translation>
        </message>
        <message>
            <source>TK_DevEditFailed</source>
            <translation>The device is no longer on this page</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete this device?</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Device name:</translation>
        </message>
        <message>
            <source>Uid:</source>
            <translation>UID:</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted successfully</translation>
        </message>
        <message>
            <source>TK_DevDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_SeleteDeviceToDelete</source>
            <translation>Check the devices to delete</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfirm</source>
            <translation>Delete the checked devices?</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Updated successfully</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added successfully</translation>
        </message>
        <message>
            <source>TK_FilterFinished</source>
            <translation>Filter applied</translation>
        </message>
        <message>
            <source>TK_ImportSucess</source>
            <translation>Imported successfully</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
        <message>
            <source>TK_SeleteFileNotFound</source>
            <translation>File not found</translation>
        </message>
        <message>
            <source>TK_SeleteFileOpenFaile</source>
            <translation>Cannot read the file</translation>
        </message>
        <message>
            <source>TK_SeleteFileNoDevToAdd</source>
            <translation>The file holds no device to add</translation>
        </message>
        <message>
            <source>TK_Success</source>
            <translation>Success</translation>
        </message>
        <message>
            <source>TK_SaveImportResult</source>
            <translation>Save Import Result</translation>
        </message>
        <message>
            <source>TK_ImportWriteRsFaile</source>
            <translation>Cannot write the import result</translation>
        </message>
        <message>
            <source>TK_ImportCompleted</source>
            <translation>Import finished, added</translation>
        </message>
    </context>
    <context>
        <name>DevProgressDialog</name>
        <message>
            <source>TK_Total:</source>
            <translation>Total:</translation>
        </message>
        <message>
            <source>TK_Fail:</source>
            <translation>Failed:</translation>
        </message>
        <message>
            <source>TK_Sucess:</source>
            <translation>Succeeded:</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>DevStatusDlg</name>
        <message>
            <source>TK_DevState</source>
            <translation>Device Status</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_OnlineState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_ChannelNumber</source>
            <translation>Channels</translation>
        </message>
        <message>
            <source>TK_RecordStatus</source>
            <translation>Recording</translation>
        </message>
        <message>
            <source>TK_LastRecordTime</source>
            <translation>Latest Record</translation>
        </message>
        <message>
            <source>TK_Recording</source>
            <translation>Recording</translation>
        </message>
        <message>
            <source>TK_RecordStop</source>
            <translation>Stopped</translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save Export</translation>
        </message>
        <message>
            <source>excel (*.xlsx)</source>
            <translation>Excel (*.xlsx)</translation>
        </message>
        <message>
            <source>TK_ExportTempletFaile</source>
            <translation>Cannot write the file</translation>
        </message>
        <message>
            <source>TK_DevType(1:IPC 2:DVR 3:DVS 4:TK_Qiuji 5:NVR 6:Onvif 7:JieMaQi 8:TK_Yuyan 10:NVR2 13:Thermal 14:TK_Temp 15:TK_FaceSnap)</source>
            <translation>Device type (1:IPC 2:DVR 3:DVS 4:Dome 5:NVR 6:Onvif 7:Decoder 8:Fisheye 10:NVR2 13:Thermal 14:Temperature 15:Face snapshot)</translation>
        </message>
        <message>
            <source>TK_MaxQueryDays</source>
            <translation>last 62 days</translation>
        </message>
        <message>
            <source>TK_NoRecord</source>
            <translation>No record</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
    </context>
    <context>
        <name>DeviceFilterDlg</name>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_OnlineState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_Default</source>
            <translation>Default</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_Offline</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR</source>
            <translation>Wrong device password</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Outlined text</translation>
        </message>
    </context>
    <context>
        <name>DeviceTexts</name>
        <message>
            <source>TK_Offline</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_NoChannel</source>
            <translation>No channel</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR</source>
            <translation>Wrong device password</translation>
        </message>
        <message>
            <source>TK_Playing</source>
            <translation>Playing</translation>
        </message>
        <message>
            <source>TK_Connecting</source>
            <translation>Connecting</translation>
        </message>
        <message>
            <source>TK_ChannelNoDevice</source>
            <translation>Channel without device</translation>
        </message>
        <message>
            <source>TK_UnLogin</source>
            <translation>Not logged in</translation>
        </message>
        <message>
            <source>TK_OfflineHint</source>
            <translation>The platform cannot reach the device: check its address and port here, and that it is switched on and connected.</translation>
        </message>
        <message>
            <source>TK_NotYetConnectedHint</source>
            <translation>Added: the platform connects to the device within a few seconds.</translation>
        </message>
        <message>
            <source>TK_LoginRefusedHint</source>
            <translation>The device refused the user name or password: correct them with Modify.</translation>
        </message>
    </context>
    <context>
        <name>DeviceUpgradeDlg</name>
        <message>
            <source>TK_UpgradeSuccess</source>
            <translation>Upgrade finished</translation>
        </message>
        <message>
            <source>TK_NetworkError</source>
            <translation>Network error</translation>
        </message>
        <message>
            <source>TK_DownUpgradePkgError</source>
            <translation>Downloading the package failed</translation>
        </message>
        <message>
            <source>TK_UpgradePkgError</source>
            <translation>Invalid package</translation>
        </message>
        <message>
            <source>TK_AuthorizationFailure</source>
            <translation>Authorization failed</translation>
        </message>
        <message>
            <source>TK_UpgradeProcessFailed</source>
            <translation>Upgrade failed</translation>
        </message>
        <message>
            <source>TK_CmuCapabilityInsufficient</source>
            <translation>Platform capacity insufficient</translation>
        </message>
        <message>
            <source>TK_ProtocolError</source>
            <translation>Protocol error</translation>
        </message>
        <message>
            <source>TK_UpgradeTimeout</source>
            <translation>Upgrade timed out</translation>
        </message>
        <message>
            <source>TK_OtherUpgrading</source>
            <translation>Another upgrade is running</translation>
        </message>
        <message>
            <source>TK_SelectUpgradeFile</source>
            <translation>Choose the package</translation>
        </message>
        <message>
            <source>TK_DeviceUpgrade</source>
            <translation>Device Upgrade</translation>
        </message>
        <message>
            <source>TK_UpgradePackage</source>
            <translation>Package</translation>
        </message>
        <message>
            <source>TK_UploadProgress</source>
            <translation>Upload</translation>
        </message>
        <message>
            <source>TK_UpgradeProgress</source>
            <translation>Upgrade</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Upgrade</source>
            <translation>Upgrade</translation>
        </message>
        <message>
            <source>TK_UpgradeNeedTimeNotClose</source>
            <translation>The upgrade takes a while; keep this window open</translation>
        </message>
        <message>
            <source>TK_FileSaveSetting</source>
            <translation>Save folders</translation>
        </message>
        <message>
            <source>TK_IsUpgrading</source>
            <translation>Upgrading</translation>
        </message>
        <message>
            <source>TK_BackupFailed</source>
            <translation>Upload failed</translation>
        </message>
        <message>
            <source>TK_DownError</source>
            <translation>transfer error</translation>
        </message>
        <message>
            <source>TK_UpgradePackageNotExist</source>
            <translation>The package is missing</translation>
        </message>
        <message>
            <source>TK_ParamError</source>
            <translation>Parameter error</translation>
        </message>
        <message>
            <source>TK_UpgradeCancelled</source>
            <translation>Upgrade stopped</translation>
        </message>
        <message>
            <source>TK_UpgradeCancellationFailed</source>
            <translation>Stopping the upgrade failed</translation>
        </message>
    </context>
    <context>
        <name>DeviceWidget</name>
        <message>
            <source>TK_Mainstream</source>
            <translation>Main stream</translation>
        </message>
        <message>
            <source>TK_Secondarystream</source>
            <translation>Sub stream </translation>
        </message>
        <message>
            <source>TK_PlayAll</source>
            <translation>Play all</translation>
        </message>
        <message>
            <source>TK_CloseAllDevice</source>
            <translation>Close all</translation>
        </message>
        <message>
            <source>TK_Device_Config</source>
            <translation>Device configuration</translation>
        </message>
    </context>
    <context>
        <name>DispenseVideoInServWidget</name>
        <message>
            <source>TK_IpPort</source>
            <translation>IP:Port</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_ChannelUID</source>
            <translation>Channel UID</translation>
        </message>
        <message>
            <source>TK_InputBitrate</source>
            <translation>Input bit rate</translation>
        </message>
        <message>
            <source>TK_OutputBitrate</source>
            <translation>Output bit rate</translation>
        </message>
        <message>
            <source>TK_RequestTime</source>
            <translation>Request time</translation>
        </message>
    </context>
    <context>
        <name>DrawTransParentRect</name>
        <message>
            <source>Form</source>
            <translation>Rule drawing</translation>
        </message>
    </context>
    <context>
        <name>EmailStrategyWidget</name>
        <message>
            <source>TK_NothingChanged</source>
            <translation>Nothing was changed, so nothing was saved.</translation>
        </message>
        <message>
            <source>TK_StrategyName</source>
            <translation>Strategy name</translation>
        </message>
        <message>
            <source>TK_SmtpAddress</source>
            <translation>SMTP server</translation>
        </message>
        <message>
            <source>TK_SmtpProt</source>
            <translation>SMTP port</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>TK_SendPeople</source>
            <translation>Sender</translation>
        </message>
        <message>
            <source>TK_EmailQuality</source>
            <translation>Picture quality</translation>
        </message>
        <message>
            <source>TK_TranMode</source>
            <translation>Transport security</translation>
        </message>
        <message>
            <source>TK_ParamError</source>
            <translation>Parameter error</translation>
        </message>
        <message>
            <source>TK_InitMailError</source>
            <translation>The mail server cannot be reached</translation>
        </message>
        <message>
            <source>TK_LoginMailError</source>
            <translation>The mail server refused the login</translation>
        </message>
        <message>
            <source>TK_Recipient</source>
            <translation>Recipient </translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_EmailTest</source>
            <translation>Test mail</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_High</source>
            <translation>High</translation>
        </message>
        <message>
            <source>TK_Medium</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_Low</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>TK_NoPassword</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_SSL</source>
            <translation>SSL</translation>
        </message>
        <message>
            <source>TK_STARTTLS</source>
            <translation>STARTTLS</translation>
        </message>
        <message>
            <source>TK_DevPortInvalidate</source>
            <translation>Port must be 1 to 65535</translation>
        </message>
        <message>
            <source>TK_RecipientNoEmpty</source>
            <translation>Enter at least one recipient</translation>
        </message>
        <message>
            <source>TK_MailAddSuccess</source>
            <translation>Strategy added</translation>
        </message>
        <message>
            <source>TK_MailModifySuccess</source>
            <translation>Strategy saved</translation>
        </message>
        <message>
            <source>TK_MailTestSuccess</source>
            <translation>Test mail sent. </translation>
        </message>
        <message>
            <source>TK_SendFail</source>
            <translation> not delivered</translation>
        </message>
    </context>
    <context>
        <name>ExportLicensePlateInfo</name>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_ExportLicensePlate</source>
            <translation>Export plates</translation>
        </message>
        <message>
            <source>TK_ExportTemplet</source>
            <translation>Export template</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save export</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
    </context>
    <context>
        <name>ExportPersons</name>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_ExportPersons</source>
            <translation>Export persons</translation>
        </message>
        <message>
            <source>TK_ExportTemplet</source>
            <translation>Export template</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save export</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_PersonsEmpty</source>
            <translation>The libraries hold no person</translation>
        </message>
        <message>
            <source>TK_DownloadFailed</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>TK_ExportIncomplete</source>
            <translation>Export incomplete: %1, %2</translation>
        </message>
        <message numerus="yes">
            <source>TK_ExportRowsWritten</source>
            <translation>
                <numerusform>%n row written</numerusform>
                <numerusform>%n rows written</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>TK_ExportPersonsLeftOut</source>
            <translation>
                <numerusform>%n person left out</numerusform>
                <numerusform>%n persons left out</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>FaceCompareInfoDlg</name>
        <message>
            <source>TK_Similarity</source>
            <translation>Similarity</translation>
        </message>
        <message>
            <source>TK_PersonnelArchive</source>
            <translation>Person groups</translation>
        </message>
        <message>
            <source>TK_RightClickMultiple</source>
            <translation>Right-click to select several</translation>
        </message>
        <message>
            <source>TK_LinkageScheme</source>
            <translation>Linkage</translation>
        </message>
        <message>
            <source>TK_ShowCompareResult</source>
            <translation>Show result</translation>
        </message>
        <message>
            <source>TK_StrangersAlarm</source>
            <translation>Stranger alarm</translation>
        </message>
        <message>
            <source>TK_InLibAlm</source>
            <translation>Library alarm</translation>
        </message>
        <message>
            <source>TK_AppSubscribe</source>
            <translation>App push</translation>
        </message>
        <message>
            <source>TK_SendMail</source>
            <translation>Send mail</translation>
        </message>
        <message>
            <source>TK_IOOutput</source>
            <translation>Alarm output</translation>
        </message>
        <message>
            <source>TK_Duration</source>
            <translation>Duration</translation>
        </message>
        <message>
            <source>TK_InvalidTime</source>
            <translation>Duration must be 1-999999</translation>
        </message>
        <message>
            <source>TK_Millisecond</source>
            <translation>ms</translation>
        </message>
        <message>
            <source>TK_DefenceTime</source>
            <translation>Arming time</translation>
        </message>
    </context>
    <context>
        <name>FaceLabWindow</name>
        <message>
            <source>TK_SenderInvalid</source>
            <translation>Invalid library</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>TK_NewFaceStrategy</source>
            <translation>New face strategy</translation>
        </message>
        <message>
            <source>TK_EditFaceStrategy</source>
            <translation>Edit face strategy</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Saved</translation>
        </message>
    </context>
    <context>
        <name>FisheyeToolWidget</name>
        <message>
            <source>TK_OriginalMode</source>
            <translation>Original</translation>
        </message>
        <message>
            <source>TK_Original_3PTZMode</source>
            <translation>Original + 3 PTZ</translation>
        </message>
        <message>
            <source>TK_Original_8PTZMode</source>
            <translation>Original + 8 PTZ</translation>
        </message>
        <message>
            <source>TK_180ShowMode</source>
            <translation>180° view</translation>
        </message>
        <message>
            <source>TK_360ShowMode</source>
            <translation>360° view</translation>
        </message>
        <message>
            <source>TK_360_1PTZShowMode</source>
            <translation>360° + 1 PTZ</translation>
        </message>
        <message>
            <source>TK_360_3PTZShowMode</source>
            <translation>360° + 3 PTZ</translation>
        </message>
        <message>
            <source>TK_360_6PTZShowMode</source>
            <translation>360° + 6 PTZ</translation>
        </message>
        <message>
            <source>TK_360_8PTZShowMode</source>
            <translation>360° + 8 PTZ</translation>
        </message>
        <message>
            <source>TK_2PTZMode</source>
            <translation>2 PTZ</translation>
        </message>
        <message>
            <source>TK_4PTZMode</source>
            <translation>4 PTZ</translation>
        </message>
        <message>
            <source>TK_CeilingMount</source>
            <translation>Ceiling mount</translation>
        </message>
        <message>
            <source>TK_WallMount</source>
            <translation>Wall mount</translation>
        </message>
        <message>
            <source>TK_DesktopMount</source>
            <translation>Desktop mount</translation>
        </message>
        <message>
            <source>TK_FishEyeTool</source>
            <translation>Fisheye</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>FormBackupWidget</name>
        <message>
            <source>TK_BackupTask</source>
            <translation>Backup tasks</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_Tip</source>
            <translation>Do not pop up this window for new downloads</translation>
        </message>
        <message>
            <source>TK_Backuping</source>
            <translation>Backing up</translation>
        </message>
        <message>
            <source>TK_Backuped</source>
            <translation>Backed up</translation>
        </message>
    </context>
    <context>
        <name>FormBackupedWidget</name>
        <message>
            <source>TK_Clear</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_ChannelName</source>
            <translation>Channel name</translation>
        </message>
        <message>
            <source>TK_StartTime</source>
            <translation>Start time</translation>
        </message>
        <message>
            <source>TK_EndTime</source>
            <translation>End time</translation>
        </message>
        <message>
            <source>TK_FilePath</source>
            <translation>Folder</translation>
        </message>
        <message>
            <source>TK_NoSelectItem</source>
            <translation>No item is selected</translation>
        </message>
        <message>
            <source>TK_Backuped</source>
            <translation>Backed up</translation>
        </message>
        <message>
            <source>TK_ItemDeleteConfim</source>
            <translation>Delete the selected items? The files stay on disk.</translation>
        </message>
    </context>
    <context>
        <name>FormBackupingWidget</name>
        <message>
            <source>TK_Continue</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>TK_Pause</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_ChannelName</source>
            <translation>Channel name</translation>
        </message>
        <message>
            <source>TK_StartTime</source>
            <translation>Start time</translation>
        </message>
        <message>
            <source>TK_EndTime</source>
            <translation>End time</translation>
        </message>
        <message>
            <source>TK_remark</source>
            <translation>Remark</translation>
        </message>
        <message>
            <source>TK_ProgressStatus</source>
            <translation>Progress</translation>
        </message>
        <message>
            <source>TK_NoSelectItem</source>
            <translation>No item is selected</translation>
        </message>
        <message>
            <source>TK_Backuping</source>
            <translation>Backing up</translation>
        </message>
        <message>
            <source>TK_ItemDeleteConfim</source>
            <translation>Delete the selected items? The files stay on disk.</translation>
        </message>
    </context>
    <context>
        <name>FormConfigSetWidget</name>
        <message>
            <source>Tk_FaceDetection</source>
            <translation>Face detection</translation>
        </message>
        <message>
            <source>TK_Analysis</source>
            <translation>Intelligent analysis</translation>
        </message>
        <message>
            <source>TK_TestDDNSOK</source>
            <translation>DDNS test passed</translation>
        </message>
        <message>
            <source>TK_TestDDNSFail</source>
            <translation>DDNS test failed</translation>
        </message>
        <message>
            <source>TK_IsSaveDDNSConfiguration</source>
            <translation>The DDNS settings have changed. Save them?</translation>
        </message>
        <message>
            <source>TK_SensorConfig</source>
            <translation>Image settings</translation>
        </message>
        <message>
            <source>TK_IsSaveSensorConfiguration</source>
            <translation>The image settings have changed. Keep the changes?</translation>
        </message>
        <message>
            <source>TK_IsSwitchNormalMode</source>
            <translation>Switch the sensor to normal mode?</translation>
        </message>
        <message>
            <source>TK_FactoryConfiguration</source>
            <translation>Factory settings</translation>
        </message>
        <message>
            <source>TK_ConfirmedRestoreFactory</source>
            <translation>Restore the image settings to factory settings?</translation>
        </message>
        <message>
            <source>TK_FactoryConfigRecoverySuccess</source>
            <translation>Factory settings restored</translation>
        </message>
        <message>
            <source>TK_EncodeStreamsNotShown</source>
            <translation>This channel has more streams than the pages show: nothing was written.</translation>
        </message>
        <message>
            <source>TK_IsSaveEncodeConfiguration</source>
            <translation>The encoding settings have changed. Keep the changes?</translation>
        </message>
        <message>
            <source>TK_IsSaveOsdConfiguration</source>
            <translation>The OSD settings have changed. Keep the changes?</translation>
        </message>
    </context>
    <context>
        <name>FormCtrlPlay</name>
        <message>
            <source>TK_OneLayout</source>
            <translation>1 window</translation>
        </message>
        <message>
            <source>TK_FourLayout</source>
            <translation>4 windows</translation>
        </message>
        <message>
            <source>TK_SixLayout</source>
            <translation>6 windows</translation>
        </message>
        <message>
            <source>TK_NineLayout</source>
            <translation>9 windows</translation>
        </message>
        <message>
            <source>TK_EightLayout</source>
            <translation>8 windows</translation>
        </message>
        <message>
            <source>TK_SixteenLayout</source>
            <translation>16 windows</translation>
        </message>
        <message>
            <source>TK_Twentyfive</source>
            <translation>25 windows</translation>
        </message>
        <message>
            <source>TK_ThirtytwoLayout</source>
            <translation>32 windows</translation>
        </message>
        <message>
            <source>TK_ThirtysixLayout</source>
            <translation>36 windows</translation>
        </message>
        <message>
            <source>TK_SixtyfourLayout</source>
            <translation>64 windows</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Collapse</source>
            <translation>Collapse</translation>
        </message>
        <message>
            <source>TK_Expand</source>
            <translation>More layouts</translation>
        </message>
        <message>
            <source>TK_FullScreen</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>TK_StopLoop</source>
            <translation>Pause tour</translation>
        </message>
        <message>
            <source>TK_StartLoop</source>
            <translation>Resume tour</translation>
        </message>
        <message>
            <source>TK_ExitFullScreen</source>
            <translation>Exit full screen</translation>
        </message>
    </context>
    <context>
        <name>FormDevConfigWidget</name>
        <message>
            <source>TK_DeviceInfo</source>
            <translation>Device information</translation>
        </message>
        <message>
            <source>TK_ChannelInfo</source>
            <translation>Channel information</translation>
        </message>
        <message>
            <source>TK_DeviceNameModifSuccess</source>
            <translation>Device name changed</translation>
        </message>
        <message>
            <source>TK_DeviceNameModifFailed</source>
            <translation>The device name could not be changed</translation>
        </message>
        <message>
            <source>TK_ChannelNameModifSuccess</source>
            <translation>Channel name changed</translation>
        </message>
        <message>
            <source>TK_ChannelNameModifFailed</source>
            <translation>The channel name could not be changed</translation>
        </message>
    </context>
    <context>
        <name>FormEmailStrategy</name>
        <message>
            <source>TK_FaceStrategy</source>
            <translation>Strategy</translation>
        </message>
        <message>
            <source>TK_AddStrategy</source>
            <translation>Add strategy</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
    </context>
    <context>
        <name>FormGridRecordResultList</name>
        <message>
            <source>TK_Return</source>
            <translation>Zoom out</translation>
        </message>
    </context>
    <context>
        <name>FormPictureAdjust</name>
        <message>
            <source>TK_RetoreDefault</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>TK_Brightness</source>
            <translation>Brightness</translation>
        </message>
        <message>
            <source>TK_Sharpness</source>
            <translation>Sharpness</translation>
        </message>
        <message>
            <source>TK_Saturation</source>
            <translation>Saturation</translation>
        </message>
        <message>
            <source>TK_Contrast</source>
            <translation>Contrast</translation>
        </message>
        <message>
            <source>TK_RetoreDefaultFail</source>
            <translation>Restore failed: no adjustable video is selected</translation>
        </message>
        <message>
            <source>TK_FactoryConfigRecoverySuccess</source>
            <translation>Picture settings restored</translation>
        </message>
    </context>
    <context>
        <name>FormPlayer</name>
        <message>
            <source>TK_ConnectServerFail</source>
            <translation>Cannot connect to the server</translation>
        </message>
        <message>
            <source>TK_CupTooHigh</source>
            <translation>CPU usage is too high</translation>
        </message>
    </context>
    <context>
        <name>FormRecordSearchWidget</name>
        <message>
            <source>TK_GeneralAlarm</source>
            <translation>Alarm recording</translation>
        </message>
        <message>
            <source>TK_MotionAlarm</source>
            <translation>Motion recording</translation>
        </message>
        <message>
            <source>TK_GeneralRecord</source>
            <translation>Ordinary recording</translation>
        </message>
        <message>
            <source>TK_Location</source>
            <translation>Locate</translation>
        </message>
        <message>
            <source>TK_HideCalendar</source>
            <translation>Hide the calendar</translation>
        </message>
        <message>
            <source>TK_ShowCalendar</source>
            <translation>Show the calendar</translation>
        </message>
        <message>
            <source>TK_QuitGrid</source>
            <translation>Leave grid playback</translation>
        </message>
        <message>
            <source>TK_InGrid</source>
            <translation>Grid playback</translation>
        </message>
    </context>
    <context>
        <name>FormSnapshotRetrieval</name>
        <message>
            <source>TK_ExportStopped</source>
            <translation>Export stopped: %1 pictures saved, %2 not saved</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_Reset</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>TK_StopSearch</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_SearchResult</source>
            <translation>Results</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_NoDeviceSelected</source>
            <translation>No camera selected</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Loading failed</translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
        <message>
            <source>TK_ExportPartFailed</source>
            <translation>Export finished; pictures that failed:</translation>
        </message>
        <message>
            <source>Open Directory</source>
            <translation>Choose a folder</translation>
        </message>
    </context>
    <context>
        <name>FormStrategyCopyWidget</name>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_Ok</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_NoDevicesToSet</source>
            <translation>No other device to set</translation>
        </message>
    </context>
    <context>
        <name>FormThermalSnapPolicy</name>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_TempatureAlarmSnap</source>
            <translation>Alarm snapshots</translation>
        </message>
        <message>
            <source>TK_AlarmConfig</source>
            <translation>Alarm settings</translation>
        </message>
        <message>
            <source>TK_SnapInterval</source>
            <translation>Snapshot interval</translation>
        </message>
        <message>
            <source>TK_Second</source>
            <translation>s</translation>
        </message>
        <message>
            <source>TK_SnapCount</source>
            <translation>Snapshot count</translation>
        </message>
        <message>
            <source>TK_Piece</source>
            <translation>pictures</translation>
        </message>
        <message>
            <source>TK_DefenceTime</source>
            <translation>Defence time</translation>
        </message>
        <message>
            <source>TK_Copy</source>
            <translation>Copy to</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_DefenceTimeNull</source>
            <translation>Set a defence time first</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_DevEditFailed</source>
            <translation>The device cannot be edited</translation>
        </message>
    </context>
    <context>
        <name>FormThermalWidget</name>
        <message>
            <source>TK_SnapPolicy</source>
            <translation>Snapshot policy</translation>
        </message>
        <message>
            <source>TK_SnapSearch</source>
            <translation>Snapshot search</translation>
        </message>
        <message>
            <source>TK_HistroyTemperature</source>
            <translation>Temperature history</translation>
        </message>
    </context>
    <context>
        <name>FormTitleWidget</name>
        <message>
            <source>TK_TavrelTitle</source>
            <translation>Corvane</translation>
        </message>
        <message>
            <source>TK_OverTemperatureConfirm</source>
            <translation>Over-temperature warning, please confirm</translation>
        </message>
        <message>
            <source>TK_AlarmMessageConfirm</source>
            <translation>Alarm received, please confirm</translation>
        </message>
    </context>
    <context>
        <name>FormVideoPlayer</name>
        <message>
            <source>TK_SaveLayoutSuccess</source>
            <translation>Layout saved</translation>
        </message>
        <message>
            <source>TK_LayoutNameIsNull</source>
            <translation>Enter a layout name</translation>
        </message>
        <message>
            <source>TK_LayoutWithoutChannel</source>
            <translation>A layout needs a channel in at least one window</translation>
        </message>
    </context>
    <context>
        <name>HealthBaseInfoWidget</name>
        <message>
            <source>TK_InvalidSightFormat</source>
            <translation>Eyesight as one digit, a point or slash, one digit (e.g. 4.8 or 4/8)</translation>
        </message>
    </context>
    <context>
        <name>HealthDynamicWidget</name>
        <message>
            <source>TK_Dynamic</source>
            <translation>Health dynamics</translation>
        </message>
    </context>
    <context>
        <name>HealthRecordsWidget</name>
        <message>
            <source>TK_HealthManage</source>
            <translation>Health records</translation>
        </message>
        <message>
            <source>TK_HealthSearch</source>
            <translation>Health search</translation>
        </message>
    </context>
    <context>
        <name>HorseRaceLampWidget</name>
        <message>
            <source>TK_Alarm</source>
            <translation>Live alarms</translation>
        </message>
    </context>
    <context>
        <name>ImagesScaleView</name>
        <message>
            <source>TK_ImagesScale</source>
            <translation>Shrink pictures</translation>
        </message>
        <message>
            <source>TK_SelectImage</source>
            <translation>Select pictures</translation>
        </message>
        <message>
            <source>TK_Proportion</source>
            <translation>Proportion</translation>
        </message>
        <message>
            <source>TK_Batch</source>
            <translation>Batch</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>width: </source>
            <translation>Width: </translation>
        </message>
        <message>
            <source>high: </source>
            <translation>Height: </translation>
        </message>
        <message>
            <source>size: </source>
            <translation>Size: </translation>
        </message>
    </context>
    <context>
        <name>ImportPersonInfoTask</name>
        <message>
            <source>TK_ImportNotTriedRow</source>
            <translation>Not tried: the import was cancelled</translation>
        </message>
        <message>
            <source>TK_NameEmpty</source>
            <translation>name empty</translation>
        </message>
        <message>
            <source>TK_GenderInvalid</source>
            <translation>gender invalid</translation>
        </message>
        <message>
            <source>TK_NumberEmpty</source>
            <translation>number empty</translation>
        </message>
        <message>
            <source>TK_TypeInvalid</source>
            <translation>type invalid</translation>
        </message>
        <message>
            <source>TK_GroupInvalid</source>
            <translation>library invalid</translation>
        </message>
        <message>
            <source>TK_PicPathInvalid</source>
            <translation>picture path invalid</translation>
        </message>
        <message>
            <source>TK_PicLoadFail</source>
            <translation>picture unreadable</translation>
        </message>
        <message>
            <source>TK_PicTooBig</source>
            <translation>picture too big</translation>
        </message>
        <message>
            <source>TK_FileError</source>
            <translation>file error</translation>
        </message>
        <message>
            <source>TK_UploadFailed</source>
            <translation>upload failed</translation>
        </message>
        <message>
            <source>TK_TransFailed</source>
            <translation>transfer failed</translation>
        </message>
        <message>
            <source>TK_Timeout</source>
            <translation>timed out</translation>
        </message>
        <message>
            <source>TK_Success</source>
            <translation>Success</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>TK_ImportColumnsMissing</source>
            <translation>The workbook lacks the person columns (eight are needed): nothing was imported.</translation>
        </message>
        <message>
            <source>TK_ImportFileUnreadable</source>
            <translation>The file cannot be read as a workbook: nothing was imported.</translation>
        </message>
        <message>
            <source>TK_ImportNoPersonRows</source>
            <translation>The workbook holds no person: nothing was imported.</translation>
        </message>
        <message>
            <source>TK_NumberDigitsLost</source>
            <translation>The ID number was saved as a number and lost its last digits; write it as text</translation>
        </message>
        <message>
            <source>TK_NumberExists</source>
            <translation>A person with this ID number already exists</translation>
        </message>
        <message>
            <source>TK_LibraryNotCreated</source>
            <translation>The library was not created: </translation>
        </message>
        <message>
            <source>TK_ImportResultColumn</source>
            <translation>Result</translation>
        </message>
    </context>
    <context>
        <name>ImportPersonTask</name>
        <message>
            <source>TK_ImportAdded</source>
            <translation>Added: </translation>
        </message>
        <message>
            <source>TK_ImportCompleted</source>
            <translation>Import finished.</translation>
        </message>
        <message>
            <source>TK_ImportNoPersonRows</source>
            <translation>The workbook holds no person: nothing was imported.</translation>
        </message>
        <message>
            <source>TK_ImportNotTried</source>
            <translation>not tried: </translation>
        </message>
        <message>
            <source>TK_ImportRefused</source>
            <translation>refused: </translation>
        </message>
    </context>
    <context>
        <name>ImportWidget</name>
        <message>
            <source>TK_ImportPersons</source>
            <translation>Import persons</translation>
        </message>
        <message>
            <source>TK_ImagesScale</source>
            <translation>Shrink pictures</translation>
        </message>
        <message>
            <source>TK_ImageImport</source>
            <translation>Picture import</translation>
        </message>
        <message>
            <source>TK_FormImport</source>
            <translation>Workbook import</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a File</translation>
        </message>
        <message>
            <source>TK_ImageScaleFinished</source>
            <translation>Pictures shrunk</translation>
        </message>
        <message>
            <source>TK_ImageScaleFail</source>
            <translation>Some pictures could not be shrunk</translation>
        </message>
    </context>
    <context>
        <name>KeyboardWidget</name>
        <message>
            <source>TK_One</source>
            <translation>1</translation>
        </message>
        <message>
            <source>TK_Two</source>
            <translation>2</translation>
        </message>
        <message>
            <source>TK_Three</source>
            <translation>3</translation>
        </message>
        <message>
            <source>TK_Four</source>
            <translation>4</translation>
        </message>
        <message>
            <source>TK_Five</source>
            <translation>5</translation>
        </message>
        <message>
            <source>TK_Six</source>
            <translation>6</translation>
        </message>
        <message>
            <source>TK_Seven</source>
            <translation>7</translation>
        </message>
        <message>
            <source>TK_Eight</source>
            <translation>8</translation>
        </message>
        <message>
            <source>TK_Nine</source>
            <translation>9</translation>
        </message>
        <message>
            <source>TK_Ten</source>
            <translation>10</translation>
        </message>
        <message>
            <source>TK_Eleven</source>
            <translation>11</translation>
        </message>
        <message>
            <source>TK_Twelve</source>
            <translation>12</translation>
        </message>
        <message>
            <source>TK_Thirteen</source>
            <translation>13</translation>
        </message>
        <message>
            <source>TK_Fourteen</source>
            <translation>14</translation>
        </message>
        <message>
            <source>TK_Fifteen</source>
            <translation>15</translation>
        </message>
        <message>
            <source>TK_Sixteen</source>
            <translation>16</translation>
        </message>
        <message>
            <source>TK_Preset</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_Left</source>
            <translation>Left</translation>
        </message>
        <message>
            <source>TK_Right</source>
            <translation>Right</translation>
        </message>
    </context>
    <context>
        <name>KptClientAlarmManager</name>
        <message>
            <source>TK_AlarmProcessedBy</source>
            <translation>Alarm %1 was already processed by %2 at %3: that processing stays, the alarm has left this list</translation>
        </message>
        <message>
            <source>TK_AlarmProcessedElsewhere</source>
            <translation>Alarm %1 was processed elsewhere: it has left this list, nothing is lost</translation>
        </message>
        <message>
            <source>TK_AndMoreProcessedBefore</source>
            <translation>and %1 more alarms processed before</translation>
        </message>
    </context>
    <context>
        <name>LayoutWindow</name>
        <message>
            <source>TK_DeviceNull</source>
            <translation>Drag at least one channel into the layout</translation>
        </message>
        <message>
            <source>TK_MaxDeviceCount</source>
            <translation>A window holds at most 5 channels</translation>
        </message>
        <message>
            <source>TK_LayoutWithoutChannel</source>
            <translation>A layout needs a channel in at least one window</translation>
        </message>
    </context>
    <context>
        <name>LibTreeView</name>
        <message>
            <source>TK_AddLib</source>
            <translation>Add library</translation>
        </message>
        <message>
            <source>TK_DeleteLib</source>
            <translation>Delete library</translation>
        </message>
        <message>
            <source>TK_EditLib</source>
            <translation>Edit library</translation>
        </message>
        <message>
            <source>TK_TempLib</source>
            <translation>Temporary library</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateLib</name>
        <message>
            <source>TK_MayNotListLibrary</source>
            <translation>You may not view this library's plates: your rights on it do not include viewing.</translation>
        </message>
        <message>
            <source>TK_LicensePlateLibManage</source>
            <translation>Plate libraries</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_ProcessNote</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateLib</source>
            <translation>Add plate library</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_DeleteLicensePlateLib</source>
            <translation>Delete plate library</translation>
        </message>
        <message>
            <source>TK_EditLicensePlateLib</source>
            <translation>Edit plate library</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Import</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_GetPersonFailed :</source>
            <translation>Loading the plates failed: </translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_UnknowType</source>
            <translation>Unknown operation</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>TK_SeletePersonfaceToDelete</source>
            <translation>Select the plates to delete</translation>
        </message>
        <message>
            <source>TK_LicensePlateDeleteConfim</source>
            <translation>Delete the selected plates?</translation>
        </message>
        <message>
            <source>TK_personDeleteFailed:</source>
            <translation>Deleting the plates failed: </translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_SenderInvalid</source>
            <translation>Invalid library</translation>
        </message>
        <message>
            <source>TK_PlateStrategyUpdateFailed</source>
            <translation>These plate strategies do not cover the new library: </translation>
        </message>
        <message>
            <source>TK_LicensePlateGroupDeleteConfirm</source>
            <translation>Delete this plate library?</translation>
        </message>
        <message>
            <source>TK_LicensePlateLibBusy</source>
            <translation>A plate comparison strategy uses the library; it cannot be deleted</translation>
        </message>
        <message>
            <source>TK_LicensePlateBusy</source>
            <translation>The library still holds plates and cannot be deleted</translation>
        </message>
        <message>
            <source>TK_DeleteFailed</source>
            <translation>Delete failed: </translation>
        </message>
        <message>
            <source>TK_LicensePlateNotleaf</source>
            <translation>The library has sub-libraries and cannot be deleted</translation>
        </message>
        <message>
            <source>TK_DeleteRootFail</source>
            <translation>The root library cannot be deleted</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a File</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateLibTrreView</name>
        <message>
            <source>TK_AddLicensePlateLib</source>
            <translation>Add plate library</translation>
        </message>
        <message>
            <source>TK_DeleteLicensePlateLib</source>
            <translation>Delete plate library</translation>
        </message>
        <message>
            <source>TK_EditLicensePlateLib</source>
            <translation>Edit plate library</translation>
        </message>
    </context>
    <context>
        <name>LiveViewVideoSubWin</name>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_CloseAll</source>
            <translation>Close all</translation>
        </message>
        <message>
            <source>TK_StartAudio</source>
            <translation>Sound</translation>
        </message>
        <message>
            <source>TK_StartIntercom</source>
            <translation>Talk</translation>
        </message>
        <message>
            <source>TK_StartRecord</source>
            <translation>Start recording</translation>
        </message>
        <message>
            <source>TK_Snapshoot</source>
            <translation>Snapshot</translation>
        </message>
        <message>
            <source>TK_ContinuouslySnapshoot</source>
            <translation>Continuous snapshots</translation>
        </message>
        <message>
            <source>TK_WindowRatio</source>
            <translation>Picture ratio</translation>
        </message>
        <message>
            <source>TK_DefultRatio</source>
            <translation>Original ratio</translation>
        </message>
        <message>
            <source>TK_Strentch</source>
            <translation>Stretch</translation>
        </message>
        <message>
            <source>TK_ShowTitle</source>
            <translation>Show title</translation>
        </message>
        <message>
            <source>TK_StreamInfo</source>
            <translation>Stream information</translation>
        </message>
        <message>
            <source>TK_StreamType</source>
            <translation>Stream</translation>
        </message>
        <message>
            <source>TK_Mainstream</source>
            <translation>Main stream</translation>
        </message>
        <message>
            <source>TK_Secondarystream</source>
            <translation>Sub stream</translation>
        </message>
        <message>
            <source>TK_Restore</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>TK_Start3D</source>
            <translation>3D positioning</translation>
        </message>
        <message>
            <source>TK_FullScreen</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>TK_HardwareAcceleration</source>
            <translation>Hardware acceleration</translation>
        </message>
        <message>
            <source>TK_OpenMouseTemperature</source>
            <translation>Temperature under the mouse</translation>
        </message>
        <message>
            <source>TK_ShowAreaTemperature</source>
            <translation>Area temperature curve</translation>
        </message>
        <message>
            <source>TK_FourEyeMode</source>
            <translation>Four-eye mode</translation>
        </message>
        <message>
            <source>TK_FishEyeTool</source>
            <translation>Fisheye tool</translation>
        </message>
        <message>
            <source>TK_FisheyeTool</source>
            <translation>Fisheye tool</translation>
        </message>
        <message>
            <source>TK_Connecting</source>
            <translation>Connecting...</translation>
        </message>
    </context>
    <context>
        <name>LogWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_User</source>
            <translation>User</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_Action</source>
            <translation>Action</translation>
        </message>
        <message>
            <source>TK_Note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_UserLogManage</source>
            <translation>Operation logs</translation>
        </message>
        <message>
            <source>TK_OnlyRemark</source>
            <translation>Searches the notes</translation>
        </message>
        <message>
            <source>TK_UserLogType</source>
            <translation>Log type</translation>
        </message>
        <message>
            <source>TK_UserLogOrigin</source>
            <translation>Option</translation>
        </message>
        <message>
            <source>TK_UserLogKey</source>
            <translation>Keyword</translation>
        </message>
        <message>
            <source>TK_Query</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_GetUerLogMsgFailed</source>
            <translation>The operation logs could not be read</translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
    </context>
    <context>
        <name>LoginWidget</name>
        <message>
            <source>TK_VERSION</source>
            <translation>Version</translation>
        </message>
        <message>
            <source>TK_RememberPWD</source>
            <translation>Remember password</translation>
        </message>
        <message>
            <source>TK_AutoLogin</source>
            <translation>Log in automatically</translation>
        </message>
        <message>
            <source>TK_LOGIN</source>
            <translation>Log in</translation>
        </message>
        <message>
            <source>TK_ConfigFileDamaged</source>
            <translation>Settings file damaged: the defaults are back, the old file is kept as %1</translation>
        </message>
        <message>
            <source>TK_AutoLoginRetry</source>
            <translation>%1. Trying again in %2 s</translation>
        </message>
        <message>
            <source>TK_AutoLoginTrying</source>
            <translation>Trying to log in again</translation>
        </message>
        <message>
            <source>TK_AutoLoginStop</source>
            <translation>Stop</translation>
        </message>
    </context>
    <context>
        <name>ModifyPwd</name>
        <message>
            <source>TK_CurrentPwdTip</source>
            <translation>Enter the current password</translation>
        </message>
        <message>
            <source>TK_NewPwdTip</source>
            <translation>3 to 20 letters, digits or underscores</translation>
        </message>
        <message>
            <source>TK_RepeatNewPwdTip</source>
            <translation>Enter the new password again</translation>
        </message>
    </context>
    <context>
        <name>MonthSelectWidget</name>
        <message>
            <source>TK_Month</source>
            <translation> month</translation>
        </message>
    </context>
    <context>
        <name>NVRScheduleTime</name>
        <message>
            <source>TK_Sun</source>
            <translation>Sun</translation>
        </message>
        <message>
            <source>TK_Mon</source>
            <translation>Mon</translation>
        </message>
        <message>
            <source>TK_Tues</source>
            <translation>Tue</translation>
        </message>
        <message>
            <source>TK_Wed</source>
            <translation>Wed</translation>
        </message>
        <message>
            <source>TK_Thur</source>
            <translation>Thu</translation>
        </message>
        <message>
            <source>TK_Fri</source>
            <translation>Fri</translation>
        </message>
        <message>
            <source>TK_Sat</source>
            <translation>Sat</translation>
        </message>
    </context>
    <context>
        <name>NavigationWidget</name>
        <message>
            <source>TK_PageRightRevoked</source>
            <translation>Your rights to these pages were taken away; they were closed: %1</translation>
        </message>
        <message>
            <source>TK_HelpDocumentNotFound</source>
            <translation>The help document was not found</translation>
        </message>
    </context>
    <context>
        <name>NewNvrRecordConfigWidget</name>
        <message>
            <source>TK_Channel</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>TK_Record</source>
            <translation>Record</translation>
        </message>
        <message>
            <source>TK_Audio</source>
            <translation>Audio</translation>
        </message>
    </context>
    <context>
        <name>NewNvrStorageConfigWidget</name>
        <message>
            <source>TK_OSTREL_DISK_STATUS_NOT_RECOGNIZE</source>
            <translation>Not recognized</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_OK</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_ERROR</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_SD_NOT_EXISTENT</source>
            <translation>No SD card</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_WRITE_PROTECT</source>
            <translation>Write-protected</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_FORMATTING</source>
            <translation>Formatting</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_HD_NOT_EXISTENT</source>
            <translation>No hard disk</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_DISK_REMOVED</source>
            <translation>Removed</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_WAIT_FROMAT</source>
            <translation>Waiting for format</translation>
        </message>
        <message>
            <source>TK_OSTREL_DISK_STATUS_DISK_ISREMOVING</source>
            <translation>Being removed</translation>
        </message>
        <message>
            <source>TK_StorageConfig</source>
            <translation>Storage configuration</translation>
        </message>
        <message>
            <source>TK_Format</source>
            <translation>Format</translation>
        </message>
        <message>
            <source>TK_Status</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>TK_SnCode</source>
            <translation>Serial number</translation>
        </message>
        <message>
            <source>TK_UsedSize</source>
            <translation>Used</translation>
        </message>
        <message>
            <source>TK_Expiration</source>
            <translation>Expiration</translation>
        </message>
        <message>
            <source>TK_UNKOWNON_ERROR</source>
            <translation>Unknown error </translation>
        </message>
        <message>
            <source>TK_ConfirmFormat</source>
            <translation>Format this disk? Every recording on it is lost.</translation>
        </message>
        <message>
            <source>TK_StartFormat</source>
            <translation>Formatting started</translation>
        </message>
    </context>
    <context>
        <name>OperatorWidget</name>
        <message>
            <source>PTZ</source>
            <translation>PTZ control</translation>
        </message>
        <message>
            <source>TK_Image</source>
            <translation>Picture</translation>
        </message>
    </context>
    <context>
        <name>OrganizationAddWidget</name>
        <message>
            <source>TK_AddOrganization</source>
            <translation>Add organization</translation>
        </message>
        <message>
            <source>TK_OrgaName</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_ParaentOrga</source>
            <translation>Parent</translation>
        </message>
        <message>
            <source>TK_Phone</source>
            <translation>Phone</translation>
        </message>
        <message>
            <source>TK_Contact</source>
            <translation>Contact</translation>
        </message>
        <message>
            <source>TK_Address</source>
            <translation>Address</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>OrganizationWidget</name>
        <message>
            <source>TK_Organization</source>
            <translation>Organizations</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_OrgaName</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Contact</source>
            <translation>Contact</translation>
        </message>
        <message>
            <source>TK_Address</source>
            <translation>Address</translation>
        </message>
        <message>
            <source>TK_ParaentOrga</source>
            <translation>Parent</translation>
        </message>
        <message>
            <source>TK_Phone</source>
            <translation>Phone</translation>
        </message>
        <message>
            <source>TK_Orga</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_OrgaInfo</source>
            <translation>Organization details</translation>
        </message>
        <message>
            <source>TK_User</source>
            <translation>User</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_RepeatName</source>
            <translation>A sibling already has this name</translation>
        </message>
        <message>
            <source>TK_NoFreeOrgaCode</source>
            <translation>No free code is left below this organization</translation>
        </message>
        <message>
            <source>TK_OrgaAddSuccess</source>
            <translation>Organization added</translation>
        </message>
        <message>
            <source>TK_OrgaUpdateSuccess</source>
            <translation>Organization changed</translation>
        </message>
        <message>
            <source>TK_TooMuchSubOrg</source>
            <translation>No more levels below this organization</translation>
        </message>
        <message>
            <source>TK_OrgDeleteConfim</source>
            <translation>Delete this organization?</translation>
        </message>
        <message>
            <source>TK_SubOrgaExist</source>
            <translation>The organization still has sub-organizations</translation>
        </message>
        <message>
            <source>TK_UserExist</source>
            <translation>The organization still holds users</translation>
        </message>
        <message>
            <source>TK_RoleExist</source>
            <translation>The organization still holds roles</translation>
        </message>
        <message>
            <source>TK_DeviceExist</source>
            <translation>The organization still holds devices</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteSuccess</source>
            <translation>Organization deleted</translation>
        </message>
    </context>
    <context>
        <name>OverTemperatureProcessDialog</name>
        <message>
            <source>TK_OverTemperatureAlarm</source>
            <translation>Over-temperature alarm</translation>
        </message>
        <message>
            <source>TK_ComparisonAlarm</source>
            <translation>Comparison alarm</translation>
        </message>
        <message>
            <source>TK_RealtimeAlarm</source>
            <translation>Real-time alarm</translation>
        </message>
        <message>
            <source>TK_AlarmProcess</source>
            <translation>Alarm processing</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_CountDown</source>
            <translation>Next alarm in</translation>
        </message>
        <message>
            <source>TK_Second</source>
            <translation>s</translation>
        </message>
        <message>
            <source>TK_RealTemperature</source>
            <translation>Actual temperature</translation>
        </message>
        <message>
            <source>TK_TemperatureConfim</source>
            <translation>Temperature check</translation>
        </message>
        <message>
            <source>TK_TempertureReson</source>
            <translation>Reason</translation>
        </message>
        <message>
            <source>TK_CompareConfim</source>
            <translation>Comparison rank</translation>
        </message>
        <message>
            <source>TK_AlarmConfim</source>
            <translation>Alarm rank</translation>
        </message>
        <message>
            <source>TK_Note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_OpenDialog</source>
            <translation>Open this dialog when alarms arrive</translation>
        </message>
        <message>
            <source>TK_PreAlarm</source>
            <translation>Previous</translation>
        </message>
        <message>
            <source>TK_NextAlarm</source>
            <translation>Next</translation>
        </message>
        <message>
            <source>TK_MisInformation</source>
            <translation>False alarm</translation>
        </message>
        <message>
            <source>TK_OverTmpe</source>
            <translation>Over temperature</translation>
        </message>
        <message>
            <source>TK_ServerAlarm</source>
            <translation>Server alarm</translation>
        </message>
        <message>
            <source>TK_DeviceAlarm</source>
            <translation>Device alarm</translation>
        </message>
        <message>
            <source>TK_ChannelAlarm</source>
            <translation>Channel alarm</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_Preset</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_AlarmArea</source>
            <translation>Area</translation>
        </message>
        <message>
            <source>TK_AlarmTemp</source>
            <translation>Alarm temperature</translation>
        </message>
        <message>
            <source>TK_MaxTemp</source>
            <translation>Highest</translation>
        </message>
        <message>
            <source>TK_MinTemp</source>
            <translation>Lowest</translation>
        </message>
        <message>
            <source>TK_ActTempCanNotEmpty</source>
            <translation>Enter the actual temperature</translation>
        </message>
        <message>
            <source>TK_InvalidTempFormat</source>
            <translation>Invalid temperature</translation>
        </message>
        <message>
            <source>TK_ProcessFailed</source>
            <translation>Processing failed: </translation>
        </message>
        <message>
            <source>TK_ProceeSuccess</source>
            <translation>Processed</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Loading failed</translation>
        </message>
        <message>
            <source>TK_DownloadFailed</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_unregistered</source>
            <translation>Not registered</translation>
        </message>
        <message>
            <source>TK_Male</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>TK_female</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
    </context>
    <context>
        <name>PersonAndLicensePlate</name>
        <message>
            <source>TK_facelib</source>
            <translation>Face libraries</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate libraries</translation>
        </message>
    </context>
    <context>
        <name>PersonWorkbook</name>
        <message>
            <source>TK_TypeCode</source>
            <translation>Type code</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Gender(1.male  2.female)</source>
            <translation>Gender (1 male, 2 female, 0 unknown)</translation>
        </message>
        <message>
            <source>TK_Birthday(2010-01-01)</source>
            <translation>Birthday (2010-01-01)</translation>
        </message>
        <message>
            <source>TK_Number</source>
            <translation>ID number</translation>
        </message>
        <message>
            <source>TK_Libid</source>
            <translation>Library</translation>
        </message>
        <message>
            <source>TK_picPath</source>
            <translation>Picture path</translation>
        </message>
        <message>
            <source>TK_remark</source>
            <translation>Remark</translation>
        </message>
    </context>
    <context>
        <name>PlateValidity</name>
        <message>
            <source>TK_PermanentValidity</source>
            <translation>Permanent</translation>
        </message>
        <message>
            <source>TK_HaveExpired</source>
            <translation>Not valid</translation>
        </message>
        <message>
            <source>TK_ValidTimeEmpty</source>
            <translation>No validity</translation>
        </message>
        <message>
            <source>TK_ValidTimeEndBeforeBegin</source>
            <translation>The validity ends before it begins</translation>
        </message>
        <message>
            <source>TK_ValidTimeInvalid</source>
            <translation>The validity is not "Permanent" nor yyyy-MM-dd hh:mm:ss~yyyy-MM-dd hh:mm:ss</translation>
        </message>
        <message>
            <source>TK_NotYetValid</source>
            <translation>Not yet valid</translation>
        </message>
    </context>
    <context>
        <name>PlateWorkbook</name>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_ProcessNote</source>
            <translation>Note</translation>
        </message>
    </context>
    <context>
        <name>PagedExport</name>
        <message>
            <source>TK_ExportStoppedNothing</source>
            <translation>Export stopped: nothing was written.</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_DataError</source>
            <translation>No matching records</translation>
        </message>
        <message>
            <source>TK_ExportOpenFaile</source>
            <translation>The export file could not be written</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
    </context>
    <context>
        <name>PlateWorkbookTransfer</name>
        <message>
            <source>TK_SeleteFileNotFound</source>
            <translation>File not found</translation>
        </message>
        <message>
            <source>TK_SeleteFileOpenFaile</source>
            <translation>The file cannot be read</translation>
        </message>
        <message>
            <source>TK_Import</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>TK_Success</source>
            <translation>Success</translation>
        </message>
        <message>
            <source>TK_SaveImportResult</source>
            <translation>Save import result</translation>
        </message>
        <message>
            <source>TK_ImportWriteRsFaile</source>
            <translation>The import result could not be written</translation>
        </message>
        <message>
            <source>TK_ExportOpenFaile</source>
            <translation>The export file could not be written</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_GetPersonFailed :</source>
            <translation>Reading the plates failed: </translation>
        </message>
        <message>
            <source>TK_ImportAdded</source>
            <translation>Added: </translation>
        </message>
        <message>
            <source>TK_ImportRefused</source>
            <translation>refused: </translation>
        </message>
        <message>
            <source>TK_LicensePlateExists</source>
            <translation>The library already holds this plate</translation>
        </message>
        <message>
            <source>TK_PlateTwiceInFile</source>
            <translation>The file names this plate on an earlier row</translation>
        </message>
        <message>
            <source>TK_ImportResultColumn</source>
            <translation>Result</translation>
        </message>
        <message>
            <source>TK_ExportNothing</source>
            <translation>Nothing was exported: the library holds no plate you may read</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_NothingImported</source>
            <translation>Nothing was imported.</translation>
        </message>
        <message>
            <source>TK_ImportNotTried</source>
            <translation>not tried: </translation>
        </message>
        <message>
            <source>TK_ImportNotTriedRow</source>
            <translation>Not tried: the import was cancelled</translation>
        </message>
    </context>
    <context>
        <name>PrivilegeEditorBase</name>
        <message>
            <source>TK_RightOnChannel</source>
            <translation>%1 on %2</translation>
        </message>
        <message>
            <source>TK_RightNotOwn</source>
            <translation>you do not hold %1 yourself, so you cannot grant it</translation>
        </message>
        <message>
            <source>TK_RightsNotSaved</source>
            <translation>Not saved: %1</translation>
        </message>
        <message>
            <source>TK_RightsRefused</source>
            <translation>Not saved: the platform refused rights beyond what the role or you hold (%1)</translation>
        </message>
        <message>
            <source>TK_GetRoleInfoFailed</source>
            <translation>The privileges could not be read; saving is off until they load</translation>
        </message>
        <message>
            <source>TK_HeldRightsUnread</source>
            <translation>The rights held now could not be read again; nothing was saved</translation>
        </message>
        <message>
            <source>TK_PlatePrivilege</source>
            <translation>Plate libraries</translation>
        </message>
        <message>
            <source>TK_TempLib</source>
            <translation>Temporary library</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
    </context>
    <context>
        <name>PTZActionListWidget</name>
        <message>
            <source>TK_Return</source>
            <translation>Back</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Clear</source>
            <translation>Clear</translation>
        </message>
    </context>
    <context>
        <name>PTZControlWidget</name>
        <message>
            <source>TK_Preset</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_Amplifier</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>TK_Shrink</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>TK_RingPlus</source>
            <translation>Iris open</translation>
        </message>
        <message>
            <source>TK_RingReduce</source>
            <translation>Iris close</translation>
        </message>
        <message>
            <source>TK_Perifocus</source>
            <translation>Focus near</translation>
        </message>
        <message>
            <source>TK_Afocal</source>
            <translation>Focus far</translation>
        </message>
        <message>
            <source>TK_Focus</source>
            <translation>Auto focus</translation>
        </message>
        <message>
            <source>TK_North</source>
            <translation>Turn north</translation>
        </message>
        <message>
            <source>TK_Brush</source>
            <translation>Wiper</translation>
        </message>
        <message>
            <source>TK_Light</source>
            <translation>Light</translation>
        </message>
        <message>
            <source>TK_Keyboard</source>
            <translation>Keys</translation>
        </message>
        <message>
            <source>TK_Reply</source>
            <translation>Call</translation>
        </message>
        <message>
            <source>TK_Stop</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_Edited</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_CtrlDirectionFail</source>
            <translation>The camera cannot be steered</translation>
        </message>
        <message>
            <source>TK_Cruise</source>
            <translation>Cruise</translation>
        </message>
        <message>
            <source>TK_CuriseExists</source>
            <translation>The cruise is unchanged</translation>
        </message>
        <message>
            <source>TK_Curise</source>
            <translation>Cruise </translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The request timed out</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_AddPTZFail</source>
            <translation>The preset could not be added</translation>
        </message>
        <message>
            <source>TK_getPTZFail</source>
            <translation>The presets could not be read</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_delPTZFail</source>
            <translation>The preset could not be deleted</translation>
        </message>
        <message>
            <source>TK_getCruiseFail</source>
            <translation>The cruises could not be read</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_DevAddFailed</source>
            <translation>Add failed</translation>
        </message>
        <message>
            <source>TK_PtzNoRight</source>
            <translation>You have no right to control the PTZ of this channel</translation>
        </message>
        <message>
            <source>TK_PtzNotSupported</source>
            <translation>This camera has no PTZ</translation>
        </message>
        <message>
            <source>TK_PtzNoPlayingWindow</source>
            <translation>Select a playing video window to control its PTZ</translation>
        </message>
    </context>
    <context>
        <name>PTZPopupWidget</name>
        <message>
            <source>TK_PTZControll</source>
            <translation>PTZ control</translation>
        </message>
        <message>
            <source>TK_Amplifier</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>TK_Shrink</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>TK_Perifocus</source>
            <translation>Focus near</translation>
        </message>
        <message>
            <source>TK_Afocal</source>
            <translation>Focus far</translation>
        </message>
        <message>
            <source>TK_North</source>
            <translation>Turn north</translation>
        </message>
        <message>
            <source>TK_Focus</source>
            <translation>Auto focus</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The request timed out</translation>
        </message>
        <message>
            <source>TK_CtrlDirectionFail</source>
            <translation>The camera cannot be steered</translation>
        </message>
    </context>
    <context>
        <name>PanoramaToolWidget</name>
        <message>
            <source>TK_OriginalMode</source>
            <translation>Original</translation>
        </message>
        <message>
            <source>TK_MirrorMode</source>
            <translation>Mirror</translation>
        </message>
        <message>
            <source>TK_SphereMode</source>
            <translation>Sphere</translation>
        </message>
        <message>
            <source>TK_FisheyeMode</source>
            <translation>Fisheye</translation>
        </message>
        <message>
            <source>TK_LittlePlanetMode</source>
            <translation>Little planet</translation>
        </message>
        <message>
            <source>TK_PanoramaTool</source>
            <translation>Panorama</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_StopCruise</source>
            <translation>Stop cruise</translation>
        </message>
        <message>
            <source>TK_AutoCruise</source>
            <translation>Auto cruise</translation>
        </message>
    </context>
    <context>
        <name>PerformanceInServWidget</name>
        <message>
            <source>TK_CpuUsePercent</source>
            <translation>CPU use</translation>
        </message>
        <message>
            <source>TK_MemoryUsePercent</source>
            <translation>Memory use</translation>
        </message>
        <message>
            <source>TK_MemoryTotal</source>
            <translation>Total memory</translation>
        </message>
        <message>
            <source>TK_MemoryUse</source>
            <translation>Used</translation>
        </message>
        <message>
            <source>TK_Other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>TK_Remain</source>
            <translation>Free</translation>
        </message>
    </context>
    <context>
        <name>PersonSearchDlg</name>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Gender</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>TK_TypeCode</source>
            <translation>Person type</translation>
        </message>
        <message>
            <source>TK_IDcard</source>
            <translation>ID card number</translation>
        </message>
        <message>
            <source>TK_ImageValid</source>
            <translation>Picture</translation>
        </message>
        <message>
            <source>TK_Default</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_masculine</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>TK_feminine</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>TK_Valid</source>
            <translation>Valid</translation>
        </message>
        <message>
            <source>TK_Invalid</source>
            <translation>Invalid</translation>
        </message>
    </context>
    <context>
        <name>PlayBackVideoSubWin</name>
        <message>
            <source>TK_WindowRatio</source>
            <translation>Picture ratio</translation>
        </message>
    </context>
    <context>
        <name>PlaybackWidget</name>
        <message>
            <source>TK_GetRecordDateFail</source>
            <translation>Getting the days with recordings failed</translation>
        </message>
        <message>
            <source>TK_QueryFail</source>
            <translation>Query failed</translation>
        </message>
        <message>
            <source>TK_CheckedCountIsFull</source>
            <translation>No more channels fit this layout</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>TK_PicturesLoading</source>
            <translation>Loading pictures %1/%2</translation>
        </message>
        <message>
            <source>TK_PicturesFailed</source>
            <translation>%1 of %2 pictures could not be loaded</translation>
        </message>
        <message>
            <source>TK_MenuAlarm</source>
            <translation>Alarms</translation>
        </message>
        <message>
            <source>TK_MenuAlarmProcess</source>
            <translation>Alarm processing</translation>
        </message>
        <message>
            <source>TK_MenuAlarmSearch</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>TK_MenuAttendance</source>
            <translation>Attendance</translation>
        </message>
        <message>
            <source>TK_MenuBackup</source>
            <translation>Backup</translation>
        </message>
        <message>
            <source>TK_MenuCompareSearch</source>
            <translation>Comparison search</translation>
        </message>
        <message>
            <source>TK_MenuDevice</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_MenuDeviceConfig</source>
            <translation>Device configuration</translation>
        </message>
        <message>
            <source>TK_MenuEMap</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>TK_MenuFace</source>
            <translation>Face recognition</translation>
        </message>
        <message>
            <source>TK_MenuFaceLibrary</source>
            <translation>Face library</translation>
        </message>
        <message>
            <source>TK_MenuFaceSearch</source>
            <translation>Face search</translation>
        </message>
        <message>
            <source>TK_MenuHealth</source>
            <translation>Health records</translation>
        </message>
        <message>
            <source>TK_MenuLayout</source>
            <translation>Layouts</translation>
        </message>
        <message>
            <source>TK_MenuLiveView</source>
            <translation>Live view</translation>
        </message>
        <message>
            <source>TK_MenuLiveViewTour</source>
            <translation>Live view tour</translation>
        </message>
        <message>
            <source>TK_MenuLog</source>
            <translation>Logs</translation>
        </message>
        <message>
            <source>TK_MenuOrga</source>
            <translation>Organizations</translation>
        </message>
        <message>
            <source>TK_MenuOverTemperature</source>
            <translation>Over-temperature</translation>
        </message>
        <message>
            <source>TK_MenuPlate</source>
            <translation>Plate recognition</translation>
        </message>
        <message>
            <source>TK_MenuPlayback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>TK_MenuPlaybackDownload</source>
            <translation>Playback download</translation>
        </message>
        <message>
            <source>TK_MenuRecognition</source>
            <translation>Intelligent recognition</translation>
        </message>
        <message>
            <source>TK_MenuRole</source>
            <translation>Roles</translation>
        </message>
        <message>
            <source>TK_MenuServer</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_MenuStatistics</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>TK_MenuStrategy</source>
            <translation>Strategy configuration</translation>
        </message>
        <message>
            <source>TK_MenuThermal</source>
            <translation>Thermal screening</translation>
        </message>
        <message>
            <source>TK_MenuTransfer</source>
            <translation>Transfers</translation>
        </message>
        <message>
            <source>TK_MenuUser</source>
            <translation>Users</translation>
        </message>
        <message>
            <source>TK_HaveNoMap</source>
            <translation>No map to show the track on</translation>
        </message>
        <message>
            <source>TK_MapHaveNoDevicep</source>
            <translation>No camera is placed on any map</translation>
        </message>
        <message>
            <source>TK_DifferentMap</source>
            <translation>The cameras are not all on one map</translation>
        </message>
        <message>
            <source>TK_DevType</source>
            <translation>Device type</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_IpAddress</source>
            <translation>IP address</translation>
        </message>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_PageTotalSize</source>
            <translation>Total</translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.EarlyYouth</source>
            <translation>Child</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Youth</source>
            <translation>Youth</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Prime</source>
            <translation>Middle-aged</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Ageness</source>
            <translation>Elderly</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Unknow</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Male</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Female</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Blue</source>
            <translation>Blue</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Yellow</source>
            <translation>Yellow</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Black</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.White</source>
            <translation>White</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Green</source>
            <translation>Green</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Red</source>
            <translation>Red</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Gray</source>
            <translation>Grey</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Purple</source>
            <translation>Purple</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Pink</source>
            <translation>Pink</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Brown</source>
            <translation>Brown</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Cyan</source>
            <translation>Cyan</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.ColorFul</source>
            <translation>Multicoloured</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Car</source>
            <translation>Car</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.SUV</source>
            <translation>SUV</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.MicroBus</source>
            <translation>Microbus</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.MiniBus</source>
            <translation>Minibus</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Bus</source>
            <translation>Bus</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.PickUp</source>
            <translation>Pickup</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MinorType.Truck</source>
            <translation>Truck</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.SUBARU</source>
            <translation>Subaru</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HUMMER</source>
            <translation>Hummer</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.WEY</source>
            <translation>WEY</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.VOLVO</source>
            <translation>Volvo</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.NISSIN</source>
            <translation>Nissan</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BYD</source>
            <translation>BYD</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LEXUS</source>
            <translation>Lexus</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.DONGNAN</source>
            <translation>Soueast</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HONDA</source>
            <translation>Honda</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BAOJUN</source>
            <translation>Baojun</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.GAC</source>
            <translation>GAC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.JAC</source>
            <translation>JAC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.KARRY</source>
            <translation>Karry</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.MITSUBISHI</source>
            <translation>Mitsubishi</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CHANGAN</source>
            <translation>Changan</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.SUZAUKI</source>
            <translation>Suzuki</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.ROEWE</source>
            <translation>Roewe</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.GMC</source>
            <translation>GMC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.KIA</source>
            <translation>Kia</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.ZHONGHUA</source>
            <translation>Brilliance</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CHEVROLET</source>
            <translation>Chevrolet</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.YIQI</source>
            <translation>FAW</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.VOLKSWAGEN</source>
            <translation>Volkswagen</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BMW</source>
            <translation>BMW</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.JMC</source>
            <translation>JMC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.GREATWALL</source>
            <translation>Great Wall</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.JINBEI</source>
            <translation>Jinbei</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LUXGEN</source>
            <translation>Luxgen</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.ZOTYE</source>
            <translation>Zotye</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LANDROVER</source>
            <translation>Land Rover</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BENZ</source>
            <translation>Mercedes-Benz</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.SKODA</source>
            <translation>Skoda</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.MAZDA</source>
            <translation>Mazda</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LINCOLN</source>
            <translation>Lincoln</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BENTENG</source>
            <translation>Besturn</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CHERY</source>
            <translation>Chery</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HUANGHAI</source>
            <translation>Huanghai</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.GEERY</source>
            <translation>Geely</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.JEEP</source>
            <translation>Jeep</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.DONGFENG</source>
            <translation>Dongfeng</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.IVECO</source>
            <translation>Iveco</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HAVAL</source>
            <translation>Haval</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.SGMW</source>
            <translation>Wuling</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.TOYOTA</source>
            <translation>Toyota</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BAIC</source>
            <translation>BAIC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.BUICK</source>
            <translation>Buick</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.FIAT</source>
            <translation>Fiat</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.KLM</source>
            <translation>King Long</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.MG</source>
            <translation>MG</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CITROEN</source>
            <translation>Citroen</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.PEUGEOT</source>
            <translation>Peugeot</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CADILLAC</source>
            <translation>Cadillac</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HAIMA</source>
            <translation>Haima</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.CHRYSLER</source>
            <translation>Chrysler</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.SAIC</source>
            <translation>SAIC</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.FOTON</source>
            <translation>Foton</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.TESLA</source>
            <translation>Tesla</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LIFAN</source>
            <translation>Lifan</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HYUNDAI</source>
            <translation>Hyundai</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.HAWTAI</source>
            <translation>Hawtai</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.LEINUO</source>
            <translation>Renault</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.AUDI</source>
            <translation>Audi</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.FORD</source>
            <translation>Ford</translation>
        </message>
        <message>
            <source>DB.Target.Car.Brand.PORSCHE</source>
            <translation>Porsche</translation>
        </message>
        <message>
            <source>DB.Target.Type.Up</source>
            <translation>Up</translation>
        </message>
        <message>
            <source>DB.Target.Type.Down</source>
            <translation>Down</translation>
        </message>
        <message>
            <source>DB.Target.Type.Left</source>
            <translation>Left</translation>
        </message>
        <message>
            <source>DB.Target.Type.Right</source>
            <translation>Right</translation>
        </message>
        <message>
            <source>DB.Target.Type.Front</source>
            <translation>Front</translation>
        </message>
        <message>
            <source>DB.Target.Type.Back</source>
            <translation>Back</translation>
        </message>
        <message>
            <source>DB.Target.Type.Side</source>
            <translation>Side</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MajorType.CarType</source>
            <translation>Vehicle type</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MajorType.CarBrand</source>
            <translation>Vehicle brand</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MajorType.CarColor</source>
            <translation>Vehicle colour</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MajorType.PersonAge</source>
            <translation>Age</translation>
        </message>
        <message>
            <source>DB.SnapDetail.MajorType.PersonSex</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>TK_AlarmUnAccepted</source>
            <translation>Not processed</translation>
        </message>
        <message>
            <source>TK_AlarmAcceptting</source>
            <translation>Processing</translation>
        </message>
        <message>
            <source>TK_AlarmAccepted</source>
            <translation>Processed</translation>
        </message>
        <message>
            <source>TK_Noncycle</source>
            <translation>Tricycle</translation>
        </message>
        <message>
            <source>TK_Bicycle</source>
            <translation>Bicycle</translation>
        </message>
        <message>
            <source>TK_Motorcycle</source>
            <translation>Motorcycle</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Ipc</source>
            <translation>IP camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Dvr</source>
            <translation>DVR</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Dvs</source>
            <translation>Video server</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.IPdome</source>
            <translation>IP dome</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Nvr</source>
            <translation>NVR</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.OnvifDevice</source>
            <translation>ONVIF device</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Decoder</source>
            <translation>Decoder</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.FishEye</source>
            <translation>Fisheye camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Nvr_2</source>
            <translation>NVR (2nd generation)</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.FourEye</source>
            <translation>Four-lens camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.ThermalImage</source>
            <translation>Thermal camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.ThermoDetector</source>
            <translation>Temperature detector</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.FaceDetect</source>
            <translation>Face capture camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.VehicleDetect</source>
            <translation>Vehicle capture camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.MulObjectDetect</source>
            <translation>Multi-object camera</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.DeviceTypeName.Other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>DB.OstrelRole.RoleName.Administrator</source>
            <translation>Administrator</translation>
        </message>
        <message>
            <source>DB.OstrelRole.RoleName.Operator</source>
            <translation>Operator</translation>
        </message>
        <message>
            <source>DB.OstrelRole.RoleNote.Administrator</source>
            <translation>Built-in role with every privilege</translation>
        </message>
        <message>
            <source>DB.OstrelRole.RoleNote.Operator</source>
            <translation>Built-in role for daily operation</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Preview</source>
            <translation>Live view</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Playback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Ptz</source>
            <translation>PTZ control</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Focus</source>
            <translation>Focus</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Talk</source>
            <translation>Two-way audio</translation>
        </message>
        <message>
            <source>DB.OstrelChannelPrivilege.ChannelPrivilegeName.Download</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Preview</source>
            <translation>Live view</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Playback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.DeviceManage</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.SystemConfig</source>
            <translation>Server settings</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.DeviceConfig</source>
            <translation>Device configuration</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.LogManege</source>
            <translation>Logs</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AlarmManage</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Map</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.RealAlarm</source>
            <translation>Real-time alarms</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Organization</source>
            <translation>Organizations</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.User</source>
            <translation>Users</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.ServerManage</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.DataStatistic</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Layout</source>
            <translation>Layouts</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.PersonManage</source>
            <translation>Face and plate libraries</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.Preview</source>
            <translation>AI preview</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.Search</source>
            <translation>AI search</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.OverTemperature</source>
            <translation>Over-temperature alarms</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.CompareSearch</source>
            <translation>Comparison search</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.StrategyConfig</source>
            <translation>Strategies</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.ThermalDevice</source>
            <translation>Thermal devices</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Attendance</source>
            <translation>Attendance</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.MultiObject</source>
            <translation>AI recognition</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.HealthArchive</source>
            <translation>Health records</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.PlateRecognition</source>
            <translation>Plate recognition</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Preview</source>
            <translation>View live video of the channels</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Playback</source>
            <translation>Play back and download recordings</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.DeviceManage</source>
            <translation>Add, change and delete devices</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.SystemConfig</source>
            <translation>Change the system settings</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.DeviceConfig</source>
            <translation>Configure device parameters</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.LogManege</source>
            <translation>Search the operation logs</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AlarmManage</source>
            <translation>Search and process alarms</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Map</source>
            <translation>Edit maps and place cameras</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.RealAlarm</source>
            <translation>Watch alarms as they arrive</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Organization</source>
            <translation>Manage organizations and their devices</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.User</source>
            <translation>Manage users and roles</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.ServerManage</source>
            <translation>Manage the platform's servers</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.DataStatistic</source>
            <translation>View statistics charts</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Layout</source>
            <translation>Edit live-view layouts</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.PersonManage</source>
            <translation>Manage face libraries and persons</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.Preview</source>
            <translation>Watch live face snapshots and matches</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.Search</source>
            <translation>Search snapshots and matches</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.OverTemperature</source>
            <translation>Process over-temperature alarms</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.CompareSearch</source>
            <translation>Search face match records</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.StrategyConfig</source>
            <translation>Configure comparison strategies</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.ThermalDevice</source>
            <translation>Configure thermal devices</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.Attendance</source>
            <translation>Manage attendance</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.MultiObject</source>
            <translation>Watch multi-object recognition</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.HealthArchive</source>
            <translation>Manage health records</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.PlateRecognition</source>
            <translation>Manage plate libraries and recognition</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.3.0</source>
            <translation>Protocol 3.0</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.4.0</source>
            <translation>Protocol 4.0</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.Onvif</source>
            <translation>ONVIF</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.Tavrel</source>
            <translation>Tavrel</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.P2P</source>
            <translation>P2P</translation>
        </message>
        <message>
            <source>DB.OstrelDeviceType.ProtocolName.Tavrel2X</source>
            <translation>Tavrel 2.x</translation>
        </message>
        <message>
            <source>DB.OstrelServerType.ServerTypeName.Cmu</source>
            <translation>Management server</translation>
        </message>
        <message>
            <source>DB.OstrelServerType.ServerTypeName.Mdu</source>
            <translation>Media server</translation>
        </message>
        <message>
            <source>DB.OstrelServerType.ServerTypeName.Nru</source>
            <translation>Storage server</translation>
        </message>
        <message>
            <source>DB.OstrelServerType.ServerTypeName.Yxa</source>
            <translation>Analysis server</translation>
        </message>
        <message>
            <source>DB.OstrelLevel.LevelName.Low</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>DB.OstrelLevel.LevelName.Mid</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>DB.OstrelLevel.LevelName.High</source>
            <translation>High</translation>
        </message>
        <message>
            <source>DB.OstrelGroup.GroupName.Root</source>
            <translation>All organizations</translation>
        </message>
        <message>
            <source>DB.OstrelPersonGroup.GroupName.Default</source>
            <translation>Default library</translation>
        </message>
        <message>
            <source>DB.OstrelPersonGroup.GroupName.Temporary</source>
            <translation>Stranger library</translation>
        </message>
        <message>
            <source>DB.OstrelPlateGroup.GroupName.Default</source>
            <translation>Default plate library</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmRank.RankName.General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmRank.RankName.Special</source>
            <translation>Special</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmRank.RankName.Instancy</source>
            <translation>Urgent</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmRank.RankName.Emergency</source>
            <translation>Emergency</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmRank.RankName.Serious</source>
            <translation>Serious</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerOffline</source>
            <translation>Server offline</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerOverload</source>
            <translation>Server overloaded</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerCpuOverload</source>
            <translation>Server CPU overloaded</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerMemOverload</source>
            <translation>Server memory overloaded</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerIoOverload</source>
            <translation>Server I/O overloaded</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerDiskSpaceOverload</source>
            <translation>Server disk nearly full</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuAlarmIo</source>
            <translation>Alarm input</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuMotionDetect</source>
            <translation>Motion detected</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuCameraMask</source>
            <translation>Camera masked</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuVideoLost</source>
            <translation>Video lost</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuNetDisconnect</source>
            <translation>Network disconnected</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuLineCounting</source>
            <translation>Line counting</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuPirAlarm</source>
            <translation>PIR alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuDiskError</source>
            <translation>Disk error</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuConnectFailed</source>
            <translation>Connection failed</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuDiskFull</source>
            <translation>Disk full</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuNotExistent</source>
            <translation>No disk</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuSpaceThreshold</source>
            <translation>Disk space below threshold</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuNotFormat</source>
            <translation>Disk not formatted</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuNoSpace</source>
            <translation>No disk space</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuStorageFailed</source>
            <translation>Recording failed</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTripwire</source>
            <translation>Tripwire</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuPeriMeter</source>
            <translation>Perimeter intrusion</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuMultiTripwire</source>
            <translation>Multiple tripwires</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuLoiter</source>
            <translation>Loitering</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuMultiLoiter</source>
            <translation>Group loitering</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuObjectLeft</source>
            <translation>Object left behind</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuObjectMoved</source>
            <translation>Object removed</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuAbnormalSpeed</source>
            <translation>Abnormal speed</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuConverse</source>
            <translation>Wrong direction</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuNoparking</source>
            <translation>Illegal parking</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuCamerareMoved</source>
            <translation>Camera moved</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuSignalBad</source>
            <translation>Bad video signal</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTemprthreadsholdWarning</source>
            <translation>Temperature threshold warning</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTemprthreadsholdAlarm</source>
            <translation>Temperature threshold alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTemprdiffWarning</source>
            <translation>Temperature difference warning</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTemprdiffAlarm</source>
            <translation>Temperature difference alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTempRoverAlarm</source>
            <translation>Temperature rise alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuTempOverAlarm</source>
            <translation>Over-temperature alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuCompareStrangerAlarm</source>
            <translation>Stranger alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuCompareNormalAlarm</source>
            <translation>Face match alarm</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.ServerGetFutureFaileAlarm</source>
            <translation>Feature extraction failed</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuDevOffLineAlarm</source>
            <translation>Device offline</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PuChnOffLineAlarm</source>
            <translation>Channel offline</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PlateUnIdentifiedAlarm</source>
            <translation>Unknown plate</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PlateIdentifiedAlarm</source>
            <translation>Listed plate</translation>
        </message>
        <message>
            <source>DB.OstrelAlarmType.AlarmTypeName.PlateExpiredAlarm</source>
            <translation>Plate expired</translation>
        </message>
        <message>
            <source>DB.OstrelLogType.LogTypeName.OperationLog</source>
            <translation>Operation log</translation>
        </message>
        <message>
            <source>DB.OstrelLogType.LogTypeName.ServerLog</source>
            <translation>Server log</translation>
        </message>
        <message>
            <source>DB.OstrelLogType.LogTypeName.SystemLog</source>
            <translation>System log</translation>
        </message>
        <message>
            <source>DB.OstrelLogType.LogTypeName.MobileLog</source>
            <translation>Mobile log</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.Login</source>
            <translation>Log in</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.Logout</source>
            <translation>Log out</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.DelGroup</source>
            <translation>Delete organization</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.AddGroup</source>
            <translation>Add organization</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetGroup</source>
            <translation>Change organization</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.DelUser</source>
            <translation>Delete user</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.AddUser</source>
            <translation>Add user</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetUser</source>
            <translation>Change user</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.DelRole</source>
            <translation>Delete role</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.AddRole</source>
            <translation>Add role</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetRole</source>
            <translation>Change role</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.DelDevice</source>
            <translation>Delete device</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.AddDevice</source>
            <translation>Add device</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetDevice</source>
            <translation>Change device</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetChannel</source>
            <translation>Change channel</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StartPreview</source>
            <translation>Start live view</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StopPreview</source>
            <translation>Stop live view</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StartRecord</source>
            <translation>Start recording</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StopRecord</source>
            <translation>Stop recording</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StartPlayback</source>
            <translation>Start playback</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.StopPlayback</source>
            <translation>Stop playback</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.CMU</source>
            <translation>Management server</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.MDU</source>
            <translation>Media server</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.NRU</source>
            <translation>Storage server</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.YXA</source>
            <translation>Analysis server</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.MobileAdd</source>
            <translation>Mobile: add</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.MobileDel</source>
            <translation>Mobile: delete</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.MobileUpdate</source>
            <translation>Mobile: change</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.MobileOther</source>
            <translation>Mobile: other</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.AddInfo</source>
            <translation>Add information</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.DelInfo</source>
            <translation>Delete information</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.SetInfo</source>
            <translation>Change information</translation>
        </message>
        <message>
            <source>DB.OstrelLogTypeOption.LogTypeOptionName.OtherInfo</source>
            <translation>Other information</translation>
        </message>
        <message>
            <source>DB.OstrelDomain.Name</source>
            <translation>Local domain</translation>
        </message>
        <message>
            <source>DB.PersonType.Name.Teacher</source>
            <translation>Teacher</translation>
        </message>
        <message>
            <source>DB.PersonType.Name.Student</source>
            <translation>Student</translation>
        </message>
        <message>
            <source>DB.OstrelOverTemperatureReason.Name.Influenza</source>
            <translation>Influenza</translation>
        </message>
        <message>
            <source>DB.OstrelOverTemperatureReason.Name.Aftosa</source>
            <translation>Hand, foot and mouth disease</translation>
        </message>
        <message>
            <source>TK_AttendanceSuccess</source>
            <translation>Clocked in</translation>
        </message>
        <message>
            <source>TK_Hello</source>
            <translation>Hello</translation>
        </message>
        <message>
            <source>TK_Welcome</source>
            <translation>Welcome</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SYSTEM_ERROR</source>
            <translation>System error</translation>
        </message>
        <message>
            <source>TK_SOCKET_CLOSE</source>
            <translation>Connection closed</translation>
        </message>
        <message>
            <source>TK_DEVICE_NOT_SUPPORT</source>
            <translation>The device does not support this operation</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_USER_EMPTY</source>
            <translation>Adding the user failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_USER_EXSIT</source>
            <translation>Adding the user failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_USER_FKERROR</source>
            <translation>Adding the user failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_USER_EMPTY</source>
            <translation>Changing the user failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_USER_EXSIT</source>
            <translation>Changing the user failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_USER_FKERROR</source>
            <translation>Changing the user failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_GET_USER_INVALIDARG</source>
            <translation>Reading the user failed: invalid argument</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ROLE_EMPTY</source>
            <translation>Adding the role failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ROLE_EXSIT</source>
            <translation>Adding the role failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ROLE_FKERROR</source>
            <translation>Adding the role failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ROLE_EMPTY</source>
            <translation>Changing the role failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ROLE_EXSIT</source>
            <translation>Changing the role failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ROLE_FKERROR</source>
            <translation>The role cannot be deleted: it is built in or still held by a user</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_GET_ROLE_INVALIDARG</source>
            <translation>Reading the role failed: invalid argument</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_GROUP_EMPTY</source>
            <translation>Adding the organization failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_GROUP_EXSIT</source>
            <translation>Adding the organization failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_GROUP_FKERROR</source>
            <translation>Adding the organization failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_GROUP_EMPTY</source>
            <translation>Changing the organization failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_GROUP_EXSIT</source>
            <translation>Changing the organization failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_GROUP_FKERROR</source>
            <translation>Changing the organization failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_MENUPRIVILEGE_EMPTY</source>
            <translation>Adding the menu privilege failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_MENUPRIVILEGE_EXSIT</source>
            <translation>Adding the menu privilege failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_MENUPRIVILEGE_EMPTY</source>
            <translation>Changing the menu privilege failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_MENUPRIVILEGE_EXSIT</source>
            <translation>Changing the menu privilege failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_CHANNELPRIVILEGE_EMPTY</source>
            <translation>Adding the channel privilege failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_CHANNELPRIVILEGE_EXSIT</source>
            <translation>Adding the channel privilege failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_CHANNELPRIVILEGE_EMPTY</source>
            <translation>Changing the channel privilege failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_CHANNELPRIVILEGE_EXSIT</source>
            <translation>Changing the channel privilege failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICE_EMPTY</source>
            <translation>Adding the device failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICE_EXSIT</source>
            <translation>Adding the device failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICE_FKERROR</source>
            <translation>Adding the device failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICE_EMPTY</source>
            <translation>Changing the device failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICE_EXSIT</source>
            <translation>Changing the device failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICE_FKERROR</source>
            <translation>Changing the device failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICE_UID_NOEXSIT</source>
            <translation>Changing the device failed: the device does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICE_UID_EXSIT</source>
            <translation>Adding the device failed: the device ID already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICE_CMUID_IP_PORT_EXSIT</source>
            <translation>Adding the device failed: a device with this address and port already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICETYPE_EMPTY</source>
            <translation>Adding the device type failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_DEVICETYPE_EXSIT</source>
            <translation>Adding the device type failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICETYPE_EMPTY</source>
            <translation>Changing the device type failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICETYPE_EXSIT</source>
            <translation>Changing the device type failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_CHANNEL_EMPTY</source>
            <translation>Adding the channel failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_CHANNEL_EXSIT</source>
            <translation>Adding the channel failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_CHANNEL_FKERROR</source>
            <translation>Adding the channel failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_CHANNEL_EMPTY</source>
            <translation>Changing the channel failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_CHANNEL_EXSIT</source>
            <translation>Changing the channel failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_CHANNEL_FKERROR</source>
            <translation>Changing the channel failed: it refers to a record that does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ALARMTYPE_EMPTY</source>
            <translation>Adding the alarm type failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ALARMTYPE_EXSIT</source>
            <translation>Adding the alarm type failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMTYPE_EMPTY</source>
            <translation>Changing the alarm type failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMTYPE_EXSIT</source>
            <translation>Changing the alarm type failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ALARMRANK_EMPTY</source>
            <translation>Adding the alarm level failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ALARMRANK_EXSIT</source>
            <translation>Adding the alarm level failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMRANK_EMPTY</source>
            <translation>Changing the alarm level failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMRANK_EXSIT</source>
            <translation>Changing the alarm level failed: it already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_ALARMMESSAGE_TIME_ERROR</source>
            <translation>Adding the alarm failed: invalid time</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMMESSAGE_TIME_ERROR</source>
            <translation>Changing the alarm failed: invalid time</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_ALARMMESSAGE_PROCESSED</source>
            <translation>The alarm was already processed by another operator</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_ADD_USERLOG_EMPTY</source>
            <translation>Adding the operation log failed: a required value is empty</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_LAYOUT_NAME_EXSIT</source>
            <translation>A layout with this name already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICEONLINE_UID_NOEXSIT</source>
            <translation>Changing the online state failed: the device does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DB_SET_DEVICEONLINE_OFFLINE</source>
            <translation>The device is offline</translation>
        </message>
        <message>
            <source>TK_TYPE_EMPTY</source>
            <translation>The type does not exist</translation>
        </message>
        <message>
            <source>TK_NUMBER_EXSIT</source>
            <translation>The number already exists</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_CONNECT_FAILED</source>
            <translation>Connecting failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_CONNECT_TIMEOUT</source>
            <translation>Connecting timed out</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_SEND_FAILED</source>
            <translation>Sending failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_SEND_TIMEOUT</source>
            <translation>Sending timed out</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_RECV_FAILED</source>
            <translation>Receiving failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_TIMEOUT</source>
            <translation>Network timeout</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SOCKET_CONNECTION_BROKEN</source>
            <translation>The connection was broken</translation>
        </message>
        <message>
            <source>TK_SeekFailed</source>
            <translation>Locating the recording failed</translation>
        </message>
        <message>
            <source>TK_OPEN_FILE_FAILED</source>
            <translation>The file could not be opened</translation>
        </message>
        <message>
            <source>TK_SEEK_ERROR</source>
            <translation>Seek error</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_STORAGE_READ_FINISHED</source>
            <translation>The recording has ended</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_STORAGE_NO_RECORD_DATA</source>
            <translation>No recording found</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_CONNECT_TIMEOUT</source>
            <translation>Connecting to the device timed out</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_USER_ERROR</source>
            <translation>Wrong device user name</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR</source>
            <translation>Wrong device password</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_DEVICE_HAD_IN_QUOR</source>
            <translation>The device is already on the platform</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_PERSONGROUP_NO_PRIVILEGE</source>
            <translation>No permission for this face library</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_OUT_OF_ONVIF_ACCESS_ABILITY</source>
            <translation>The platform cannot take more ONVIF devices</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_SDK_NO_PRIVILEGE</source>
            <translation>No permission for this operation</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_SDK_PARSE_MSG_FAILED</source>
            <translation>The management server could not read the request</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_CMU_USER_AUTH_FAILED</source>
            <translation>User authentication failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SERVER_INFO_NOT_EXISTED</source>
            <translation>The server does not exist</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_GET_SERVER_PARAM_FAIL</source>
            <translation>Reading the server parameters failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_DATABASE_BACKUPING</source>
            <translation>The database is being backed up</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_LOGOUT_PlATFORM_RESTOAR_DATABASE</source>
            <translation>Logged out: the platform is restoring its database</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_USERNAME_ERROR</source>
            <translation>Wrong user name</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_PASSWORD_ERROR</source>
            <translation>Wrong password</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_VALIDATE_CODE</source>
            <translation>Wrong verification code</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_MAX_CONNECTION</source>
            <translation>Too many connections</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_MAX_USER</source>
            <translation>Too many users logged in</translation>
        </message>
        <message>
            <source>TK_USER_LOCKED</source>
            <translation>The user is locked</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_ABILITY_NOT_ENOUGH</source>
            <translation>Not enough capacity</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_NO_PRIVILEGE</source>
            <translation>No permission</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_INVALID_PARAM</source>
            <translation>Invalid parameter</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_NO_DATA</source>
            <translation>No data</translation>
        </message>
        <message>
            <source>TK_NO_SET_ROOT_DIR</source>
            <translation>No storage folder is set</translation>
        </message>
        <message>
            <source>TK_CHANNEL_EMPTY</source>
            <translation>The channel does not exist</translation>
        </message>
        <message>
            <source>TK_ParseMsgFailed</source>
            <translation>The answer could not be read</translation>
        </message>
        <message>
            <source>TK_RequestDataFailed</source>
            <translation>Requesting data failed</translation>
        </message>
        <message>
            <source>TK_Disconnect</source>
            <translation>Disconnected from the platform</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SDK_UNKNOWN</source>
            <translation>Unknown error</translation>
        </message>
        <message>
            <source>TK_NOFACE_ERROR</source>
            <translation>No face found in the picture</translation>
        </message>
        <message>
            <source>TK_QUALITY_ERROR</source>
            <translation>The picture quality is too low</translation>
        </message>
        <message>
            <source>TK_PARAM_ERROR</source>
            <translation>Invalid parameter</translation>
        </message>
        <message>
            <source>TK_FILE_ERROR</source>
            <translation>File error</translation>
        </message>
        <message>
            <source>TK_ALGORITHM_INIT_ERROR</source>
            <translation>The algorithm could not be started</translation>
        </message>
        <message>
            <source>TK_ANALYSIS_ERROR</source>
            <translation>Analysis failed</translation>
        </message>
        <message>
            <source>TK_SEARCHING_ERROR</source>
            <translation>Search failed</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_SCARCE_DECODE_ABILITY</source>
            <translation>Not enough decoding capacity</translation>
        </message>
        <message>
            <source>OSTREL_ERROR_OPEN_STREAM_FAILED</source>
            <translation>The stream could not be opened</translation>
        </message>
        <message>
            <source>TK_NoSelectedChannel</source>
            <translation>No channel selected</translation>
        </message>
        <message>
            <source>TK_DOWNLOAD_LESS_5SEC</source>
            <translation>A download must last at least 5 seconds</translation>
        </message>
        <message>
            <source>TK_NO_SUPPORT_FORMAT</source>
            <translation>Format not supported</translation>
        </message>
        <message>
            <source>TK_Headset</source>
            <translation>No audio device found</translation>
        </message>
        <message>
            <source>TK_OpenTalkFailed</source>
            <translation>Starting two-way audio failed</translation>
        </message>
        <message>
            <source>TK_CloseTalkFailed</source>
            <translation>Stopping two-way audio failed</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_NETWORKERROR</source>
            <translation>Network error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_OPENTIMEOUT</source>
            <translation>Opening the stream timed out</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_OPENERROR</source>
            <translation>The stream could not be opened</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_PARSESTREAMTIMEDOUT</source>
            <translation>Reading the stream timed out</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_PARSESTREAMERROR</source>
            <translation>The stream could not be read</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_STREAMNOTFOUND</source>
            <translation>No stream found</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_READERROR</source>
            <translation>Read error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_SEEKERROR</source>
            <translation>Seek error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_RESOURCEERROR</source>
            <translation>Out of resources</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_OPENCODECERROR</source>
            <translation>The decoder could not be opened</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_CLOSECODECERROR</source>
            <translation>The decoder could not be closed</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_AUDIOCODECNOTFOUND</source>
            <translation>No audio decoder found</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_VIDEOCODECNOTFOUND</source>
            <translation>No video decoder found</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_SUBTITLECODECNOTFOUND</source>
            <translation>No subtitle decoder found</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_CODECERROR</source>
            <translation>Decoding error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_FORMATERROR</source>
            <translation>Unsupported format</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_ACCESSDENIED</source>
            <translation>Access denied</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_FFMPEGERROR</source>
            <translation>Decoder library error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_UNKNOWERROR</source>
            <translation>Unknown player error</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_SUPPORT_OPENGL_Low</source>
            <translation>The graphics card's OpenGL version is too old</translation>
        </message>
        <message>
            <source>TK_AVPLAYER_OVER_MAX_CHANNEL_OPENGL</source>
            <translation>Too many windows for hardware rendering</translation>
        </message>
        <message>
            <source>TK_DeviceNull</source>
            <translation>The device does not exist</translation>
        </message>
        <message>
            <source>TK_StrCanNotEmpty</source>
            <translation>Must not be empty</translation>
        </message>
        <message>
            <source>TK_StrCanNotLessThen</source>
            <translation>Length must be at least </translation>
        </message>
        <message>
            <source>TK_StrCanNotMoreThen</source>
            <translation>Length must be at most </translation>
        </message>
        <message>
            <source>TK_WithSpecialChar</source>
            <translation>Must not contain special characters</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Config</source>
            <translation>Configure</translation>
        </message>
        <message>
            <source>TK_Playback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>TK_DownLoad</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>TK_LookBigPictrue</source>
            <translation>View large picture</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateInfo</source>
            <translation>Add to plate library</translation>
        </message>
        <message>
            <source>TK_SeeLicensePlateInfo</source>
            <translation>Plate records</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Sun</source>
            <translation>Sun</translation>
        </message>
        <message>
            <source>TK_Mon</source>
            <translation>Mon</translation>
        </message>
        <message>
            <source>TK_Tues</source>
            <translation>Tue</translation>
        </message>
        <message>
            <source>TK_Wed</source>
            <translation>Wed</translation>
        </message>
        <message>
            <source>TK_Thur</source>
            <translation>Thu</translation>
        </message>
        <message>
            <source>TK_Fri</source>
            <translation>Fri</translation>
        </message>
        <message>
            <source>TK_Sat</source>
            <translation>Sat</translation>
        </message>
        <message>
            <source>TK_LastMonth</source>
            <translation>Previous month</translation>
        </message>
        <message>
            <source>TK_NextMonth</source>
            <translation>Next month</translation>
        </message>
        <message>
            <source>TK_InvalidTime</source>
            <translation>The start time must be earlier than the end time</translation>
        </message>
        <message>
            <source>TK_SelectAll</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_UNSelectAll</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_FaceSearch</source>
            <translation>Search by picture to see results here</translation>
        </message>
        <message>
            <source>TK_MustSelectQuery</source>
            <translation>Select the library first</translation>
        </message>
        <message>
            <source>TK_DeviceNameFormatError</source>
            <translation>The name may hold letters, digits, blanks, '_' and '-' only</translation>
        </message>
        <message>
            <source>TK_DevicePasswordFormaError</source>
            <translation>The password holds a character that is not allowed</translation>
        </message>
        <message>
            <source>TK_InvalidIpAddress</source>
            <translation>Invalid address</translation>
        </message>
        <message>
            <source>TK_InvalidNormalStringFormat</source>
            <translation>Only letters, digits and '_' are allowed</translation>
        </message>
        <message>
            <source>TK_InvalidPhoneFormat</source>
            <translation>Invalid phone number</translation>
        </message>
        <message>
            <source>TK_InvalidTempFormat</source>
            <translation>Invalid temperature</translation>
        </message>
        <message>
            <source>TK_NumberRand</source>
            <translation>Allowed range:</translation>
        </message>
        <message>
            <source>TK_SpaceInHead</source>
            <translation>Must not begin with a blank</translation>
        </message>
        <message>
            <source>TK_Maximize</source>
            <translation>Maximise</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_Min</source>
            <translation>Minimise</translation>
        </message>
        <message>
            <source>TK_Set</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Menu</translation>
        </message>
        <message>
            <source>TK_Restore</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>TK_ServerIpEmpty</source>
            <translation>Enter the server address</translation>
        </message>
        <message>
            <source>TK_Empty</source>
            <translation>Must not be empty</translation>
        </message>
        <message>
            <source>TK_LogoutUserInfoChange</source>
            <translation>Your user information was changed; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutOrgChange</source>
            <translation>The organization was changed; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutMapChange</source>
            <translation>The maps were changed; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutUserDeviceChange</source>
            <translation>Your devices were changed; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutBackuping</source>
            <translation>The database is being backed up; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutRestoring</source>
            <translation>The database is being restored; you will be logged out</translation>
        </message>
        <message>
            <source>TK_LogoutUserReLogin</source>
            <translation>You logged in elsewhere; you will be logged out</translation>
        </message>
        <message>
            <source>TK_Account</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>Switchuser</source>
            <translation>Switch user</translation>
        </message>
        <message>
            <source>language</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Help document</translation>
        </message>
        <message>
            <source>TK_LogoutTitle</source>
            <translation>Log out</translation>
        </message>
        <message>
            <source>TK_ConfirmToLogout</source>
            <translation>Log out and quit?</translation>
        </message>
        <message>
            <source>loginTime</source>
            <translation>Logged in</translation>
        </message>
        <message>
            <source>TK_ServerIP</source>
            <translation>Server</translation>
        </message>
        <message>
            <source>TK_NewPage</source>
            <translation>New page</translation>
        </message>
        <message>
            <source>TK_Preview</source>
            <translation>Live view</translation>
        </message>
        <message>
            <source>TK_DevManager</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_LayoutManager</source>
            <translation>Layouts</translation>
        </message>
        <message>
            <source>TK_ServerManager</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_LogManager</source>
            <translation>Logs</translation>
        </message>
        <message>
            <source>TK_Map</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>TK_LiveAlarm</source>
            <translation>Real-time alarms</translation>
        </message>
        <message>
            <source>TK_Organization</source>
            <translation>Organizations</translation>
        </message>
        <message>
            <source>TK_UserManager</source>
            <translation>Users</translation>
        </message>
        <message>
            <source>TK_AlarmSearch</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>TK_DataStatistic</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>TK_AI_PersonManage</source>
            <translation>Face and plate libraries</translation>
        </message>
        <message>
            <source>TK_AI_Preview</source>
            <translation>AI preview</translation>
        </message>
        <message>
            <source>TK_AI_Search</source>
            <translation>AI search</translation>
        </message>
        <message>
            <source>TK_Device_Config</source>
            <translation>Device configuration</translation>
        </message>
        <message>
            <source>TK_OverTemperature</source>
            <translation>Over-temperature alarms</translation>
        </message>
        <message>
            <source>TK_CompareSearch</source>
            <translation>Comparison search</translation>
        </message>
        <message>
            <source>TK_StrategyConfig</source>
            <translation>Strategies</translation>
        </message>
        <message>
            <source>TK_ThermalDeviceTemperature</source>
            <translation>Thermal devices</translation>
        </message>
        <message>
            <source>TK_AttendanceManage</source>
            <translation>Attendance</translation>
        </message>
        <message>
            <source>TK_AIRecognition</source>
            <translation>AI recognition</translation>
        </message>
        <message>
            <source>TK_HealthArchive</source>
            <translation>Health records</translation>
        </message>
        <message>
            <source>TK_LicensePlateDiscern</source>
            <translation>Plate recognition</translation>
        </message>
        <message>
            <source>-</source>
            <translation> - </translation>
        </message>
        <message>
            <source>TK_UsernameEmpty</source>
            <translation>Enter the user name</translation>
        </message>
        <message>
            <source>TK_PasswordEmpty</source>
            <translation>Enter the password</translation>
        </message>
        <message>
            <source>TK_AlarmDeviceOffline</source>
            <translation>Device offline</translation>
        </message>
        <message>
            <source>TK_AlarmDiskFull</source>
            <translation>Disk full</translation>
        </message>
        <message>
            <source>TK_AlarmFace</source>
            <translation>Face alarm</translation>
        </message>
        <message>
            <source>TK_AlarmIO</source>
            <translation>I/O alarm</translation>
        </message>
        <message>
            <source>TK_AlarmMotion</source>
            <translation>Motion detection</translation>
        </message>
        <message>
            <source>TK_AlarmOverTemperature</source>
            <translation>Over-temperature</translation>
        </message>
        <message>
            <source>TK_AlarmPlate</source>
            <translation>Plate alarm</translation>
        </message>
        <message>
            <source>TK_AlarmRankHigh</source>
            <translation>High</translation>
        </message>
        <message>
            <source>TK_AlarmRankLow</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>TK_AlarmRankMedium</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_AlarmTripwire</source>
            <translation>Tripwire</translation>
        </message>
        <message>
            <source>TK_AlarmVideoLoss</source>
            <translation>Video loss</translation>
        </message>
        <message>
            <source>TK_ChannelDownload</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>TK_ChannelLiveView</source>
            <translation>Live view</translation>
        </message>
        <message>
            <source>TK_ChannelPTZ</source>
            <translation>PTZ control</translation>
        </message>
        <message>
            <source>TK_ChannelPlayback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>TK_ChannelTalk</source>
            <translation>Talk</translation>
        </message>
        <message>
            <source>TK_LogAlarm</source>
            <translation>Alarm log</translation>
        </message>
        <message>
            <source>TK_LogDevice</source>
            <translation>Device log</translation>
        </message>
        <message>
            <source>TK_LogOperation</source>
            <translation>Operation log</translation>
        </message>
        <message>
            <source>TK_LogSystem</source>
            <translation>System log</translation>
        </message>
        <message>
            <source>TK_PersonBlacklist</source>
            <translation>Blacklist</translation>
        </message>
        <message>
            <source>TK_PersonEmployee</source>
            <translation>Employee</translation>
        </message>
        <message>
            <source>TK_PersonVisitor</source>
            <translation>Visitor</translation>
        </message>
        <message>
            <source>TK_ProtocolGB</source>
            <translation>GB/T 28181</translation>
        </message>
        <message>
            <source>TK_ProtocolOnvif</source>
            <translation>ONVIF</translation>
        </message>
        <message>
            <source>TK_ProtocolPrivate</source>
            <translation>Private protocol</translation>
        </message>
        <message>
            <source>TK_ProtocolRtsp</source>
            <translation>RTSP</translation>
        </message>
        <message>
            <source>TK_ReasonFever</source>
            <translation>Fever</translation>
        </message>
        <message>
            <source>TK_ReasonSport</source>
            <translation>After exercise</translation>
        </message>
        <message>
            <source>TK_ReasonSun</source>
            <translation>Sun exposure</translation>
        </message>
        <message>
            <source>TK_Saved_Successfully</source>
            <translation>Saved successfully</translation>
        </message>
        <message>
            <source>TK_Messages</source>
            <translation>Messages</translation>
        </message>
        <message>
            <source>TK_NoMessages</source>
            <translation>No message has been shown in this session.</translation>
        </message>
        <message>
            <source>TK_MessageTime</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_MessageKind</source>
            <translation>Kind</translation>
        </message>
        <message>
            <source>TK_MessageText</source>
            <translation>Message</translation>
        </message>
        <message>
            <source>TK_MessageError</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>TK_MessageWarning</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>TK_MessageInformation</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>TK_AboutSoftware</source>
            <translation>About</translation>
        </message>
        <message>
            <source>TK_version</source>
            <translation>Version: </translation>
        </message>
        <message>
            <source>TK_Copyright</source>
            <translation>Copyright ©</translation>
        </message>
        <message>
            <source>TK_LockScreen</source>
            <translation>Screen locked</translation>
        </message>
        <message>
            <source>TK_LoginPasswordUnlock</source>
            <translation>Enter the login password to unlock</translation>
        </message>
        <message>
            <source>TK_LoginUser</source>
            <translation>Logged-in user</translation>
        </message>
        <message>
            <source>TK_DevPasswordEmpty</source>
            <translation>The password cannot be empty</translation>
        </message>
        <message>
            <source>TK_WrongPwd</source>
            <translation>Wrong password</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_ModifyPwd</source>
            <translation>Change password</translation>
        </message>
        <message>
            <source>TK_CurrentPwd</source>
            <translation>Current password</translation>
        </message>
        <message>
            <source>TK_NewPwd</source>
            <translation>New password</translation>
        </message>
        <message>
            <source>TK_RepeatNewPwd</source>
            <translation>Repeat new password</translation>
        </message>
        <message>
            <source>TK_InconsistentPwd</source>
            <translation>The two passwords differ</translation>
        </message>
        <message>
            <source>TK_ModifyPwdFailed</source>
            <translation>Changing the password failed: </translation>
        </message>
        <message>
            <source>Modifypassword</source>
            <translation>Change password</translation>
        </message>
        <message>
            <source>Lockscreen</source>
            <translation>Lock screen</translation>
        </message>
        <message>
            <source>About</source>
            <translation>About the software</translation>
        </message>
        <message>
            <source>TK_ModifyPwdSuccess</source>
            <translation>The password has been changed</translation>
        </message>
        <message>
            <source>TK_LayoutName</source>
            <translation>Layout name</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Layout1</source>
            <translation>1 window</translation>
        </message>
        <message>
            <source>TK_Layout4</source>
            <translation>4 windows</translation>
        </message>
        <message>
            <source>TK_Layout6</source>
            <translation>6 windows</translation>
        </message>
        <message>
            <source>TK_Layout8</source>
            <translation>8 windows</translation>
        </message>
        <message>
            <source>TK_Layout9</source>
            <translation>9 windows</translation>
        </message>
        <message>
            <source>TK_Layout16</source>
            <translation>16 windows</translation>
        </message>
        <message>
            <source>TK_Layout32</source>
            <translation>32 windows</translation>
        </message>
        <message>
            <source>TK_Layout64</source>
            <translation>64 windows</translation>
        </message>
        <message>
            <source>TK_NoUse</source>
            <translation>No tour</translation>
        </message>
        <message>
            <source>TK_FiveSec</source>
            <translation>5 seconds</translation>
        </message>
        <message>
            <source>TK_TenSec</source>
            <translation>10 seconds</translation>
        </message>
        <message>
            <source>TK_ThirtySec</source>
            <translation>30 seconds</translation>
        </message>
        <message>
            <source>TK_sixtySec</source>
            <translation>60 seconds</translation>
        </message>
        <message>
            <source>TK_LayoutList</source>
            <translation>Layouts</translation>
        </message>
        <message>
            <source>TK_NewLayout</source>
            <translation>New layout</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_Interval</source>
            <translation>Tour interval</translation>
        </message>
        <message>
            <source>TK_SaveLayoutBeforeAdd</source>
            <translation>Save the layout being edited before starting a new one?</translation>
        </message>
        <message>
            <source>TK_LayoutDeleteConfim</source>
            <translation>Delete this layout?</translation>
        </message>
        <message>
            <source>TK_NameEmptyTip</source>
            <translation>Enter a name</translation>
        </message>
        <message>
            <source>TK_UpdateLayout</source>
            <translation>The layout could not be changed</translation>
        </message>
        <message>
            <source>TK_DeleteLayout</source>
            <translation>The layout could not be deleted</translation>
        </message>
        <message>
            <source>TK_DefaultLib</source>
            <translation>Default library</translation>
        </message>
        <message>
            <source>TK_DeviceAbnormal</source>
            <translation>The device is offline or does not answer: check its network and its state under Devices, then choose it again.</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>No answer in time</translation>
        </message>
        <message>
            <source>TK_ChannelName</source>
            <translation>Channel name</translation>
        </message>
        <message>
            <source>TK_GetUpgradeAbilityFail</source>
            <translation>Whether the device can be upgraded is not known</translation>
        </message>
        <message>
            <source>TK_NameEmpty</source>
            <translation>The name must not be empty</translation>
        </message>
        <message>
            <source>TK_DeviceInfo</source>
            <translation>Device information</translation>
        </message>
        <message>
            <source>TK_DeviceUpgrade</source>
            <translation>Upgrade</translation>
        </message>
        <message>
            <source>TK_Ip</source>
            <translation>IP address</translation>
        </message>
        <message>
            <source>Id</source>
            <translation>ID</translation>
        </message>
        <message>
            <source>TK_ProductModel</source>
            <translation>Product model</translation>
        </message>
        <message>
            <source>TK_HardwareVersion</source>
            <translation>Hardware version</translation>
        </message>
        <message>
            <source>TK_SoftwareVersion</source>
            <translation>Software version</translation>
        </message>
        <message>
            <source>TK_SserialNumber</source>
            <translation>Serial number</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_CopyTo</source>
            <translation>Copy to</translation>
        </message>
        <message>
            <source>TK_refresh</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>TK_RestoreFactorySet</source>
            <translation>Restore defaults</translation>
        </message>
        <message>
            <source>TK_LinkWeb</source>
            <translation>Web pages</translation>
        </message>
        <message>
            <source>TK_NoDevice</source>
            <translation>No device to configure</translation>
        </message>
        <message>
            <source>TK_VideoCode</source>
            <translation>Video encoding</translation>
        </message>
        <message>
            <source>TK_FrontConfig</source>
            <translation>Image</translation>
        </message>
        <message>
            <source>TK_Osd</source>
            <translation>OSD</translation>
        </message>
        <message>
            <source>TK_MotionDetection</source>
            <translation>Motion detection</translation>
        </message>
        <message>
            <source>DDNS</source>
            <translation>Dynamic DNS</translation>
        </message>
        <message>
            <source>TK_InfraredThermal</source>
            <translation>Infrared thermal</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_Use</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>TK_Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>TK_RecordConfig</source>
            <translation>Record configuration</translation>
        </message>
        <message>
            <source>TK_RecoderConfig</source>
            <translation>Record policy</translation>
        </message>
        <message>
            <source>TK_Storage</source>
            <translation>Storage</translation>
        </message>
        <message>
            <source>TK_IsSaveDDNSConfiguration</source>
            <translation>Save the DDNS changes?</translation>
        </message>
        <message>
            <source>TK_TestDDNSOK</source>
            <translation>DDNS test passed</translation>
        </message>
        <message>
            <source>TK_TestDDNSFail</source>
            <translation>DDNS test failed</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_CyclicWrite</source>
            <translation>Cyclic write</translation>
        </message>
        <message>
            <source>TK_Day</source>
            <translation> days</translation>
        </message>
        <message>
            <source>TK_Disk</source>
            <translation>Disk </translation>
        </message>
        <message>
            <source>TK_NoSelectItem</source>
            <translation>Nothing selected</translation>
        </message>
        <message>
            <source>TK_AlarmServerOffline</source>
            <translation>Server offline</translation>
        </message>
        <message>
            <source>TK_AlarmBodyTemperature</source>
            <translation>Body temperature</translation>
        </message>
        <message>
            <source>TK_AlarmThermalHigh</source>
            <translation>Temperature high</translation>
        </message>
        <message>
            <source>TK_AlarmThermalLow</source>
            <translation>Temperature low</translation>
        </message>
        <message>
            <source>TK_AlarmThermalRise</source>
            <translation>Temperature rise</translation>
        </message>
        <message>
            <source>TK_AlarmThermalDifference</source>
            <translation>Temperature difference</translation>
        </message>
        <message>
            <source>TK_ModifyFailed</source>
            <translation>Change failed</translation>
        </message>
        <message>
            <source>TK_Mainstream</source>
            <translation>Main stream</translation>
        </message>
        <message>
            <source>TK_Secondarystream</source>
            <translation>Sub stream </translation>
        </message>
        <message>
            <source>TK_Male</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>TK_female</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>TK_FileTransferFailed</source>
            <translation>File transfer failed</translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_IdInputTip</source>
            <translation>ID number</translation>
        </message>
        <message>
            <source>TK_AllTemperature</source>
            <translation>All temperatures</translation>
        </message>
        <message>
            <source>TK_NormalTemperature</source>
            <translation>Normal temperature</translation>
        </message>
        <message>
            <source>TK_AllPerson</source>
            <translation>All persons</translation>
        </message>
        <message>
            <source>TK_DataError</source>
            <translation>No matching records</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_unregistered</source>
            <translation>Not registered</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_SearchFailed</source>
            <translation>Search failed</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Gender</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>TK_Libid</source>
            <translation>Library</translation>
        </message>
        <message>
            <source>TK_Temperature</source>
            <translation>Temperature</translation>
        </message>
        <message>
            <source>TK_CaptureTime</source>
            <translation>Capture time</translation>
        </message>
        <message>
            <source>TK_Similarity</source>
            <translation>Similarity</translation>
        </message>
        <message>
            <source>TK_IsOverTemp</source>
            <translation>Over temperature</translation>
        </message>
        <message>
            <source>TK_DevYes</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>TK_DevNo</source>
            <translation>No</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save Export</translation>
        </message>
        <message>
            <source>TK_ExportOpenFaile</source>
            <translation>The file cannot be written</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_Snap</source>
            <translation>Snapshots</translation>
        </message>
        <message>
            <source>TK_Picture</source>
            <translation>Library picture</translation>
        </message>
        <message>
            <source>TK_Information</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>TK_Status</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>TK_Executant</source>
            <translation>Processed by</translation>
        </message>
        <message>
            <source>TK_E-time</source>
            <translation>Processed at</translation>
        </message>
        <message>
            <source>TK_Results</source>
            <translation>Rank</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Could not get the figures: </translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_UnknowType</source>
            <translation>Unknown operation</translation>
        </message>
        <message>
            <source>TK_SeleteAlarmToProcess</source>
            <translation>Select the alarms to process</translation>
        </message>
        <message>
            <source>TK_OverReasonTypeUsing</source>
            <translation>The reason is in use by processed alarms</translation>
        </message>
        <message>
            <source>TK_Reset</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>TK_StopQuery</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_sequence</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_select</source>
            <translation>Select</translation>
        </message>
        <message>
            <source>TK_track</source>
            <translation>Track</translation>
        </message>
        <message>
            <source>TK_SearchbyImage</source>
            <translation>Search by image</translation>
        </message>
        <message>
            <source>TK_AddtoLib</source>
            <translation>Add to library</translation>
        </message>
        <message>
            <source>TK_LoadFailed</source>
            <translation>The picture could not be loaded</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a picture</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_UploadFailed</source>
            <translation>The sample picture could not be uploaded</translation>
        </message>
        <message>
            <source>TK_Timeout</source>
            <translation>The search timed out</translation>
        </message>
        <message>
            <source>TK_deselection</source>
            <translation>Deselect</translation>
        </message>
        <message>
            <source>TK_SelectImage</source>
            <translation>Select a result first</translation>
        </message>
        <message>
            <source>TK_NO_Picture</source>
            <translation>No picture selected</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_PersonFaceSearch</source>
            <translation>Face search</translation>
        </message>
        <message>
            <source>TK_CarSearch</source>
            <translation>Vehicle search</translation>
        </message>
        <message>
            <source>TK_Samplepicture</source>
            <translation>Sample picture</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_details</source>
            <translation>Details</translation>
        </message>
        <message>
            <source>TK_NoDeviceSelected</source>
            <translation>No camera selected</translation>
        </message>
        <message>
            <source>TK_NoYXAConfig</source>
            <translation>The selected cameras have no analysis server</translation>
        </message>
        <message>
            <source>TK_TimeOut</source>
            <translation>Timed out</translation>
        </message>
        <message>
            <source>TK_Norecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_Searching</source>
            <translation>Searching...</translation>
        </message>
        <message>
            <source>TK_RelateFace</source>
            <translation>Faces on the picture</translation>
        </message>
        <message>
            <source>TK_AddToLib</source>
            <translation>Add to library</translation>
        </message>
        <message>
            <source>TK_DeleteRootFail</source>
            <translation>The root library cannot be deleted</translation>
        </message>
        <message>
            <source>TK_LicensePlateNotleaf</source>
            <translation>The library has sub-libraries and cannot be deleted</translation>
        </message>
        <message>
            <source>TK_LicensePlateBusy</source>
            <translation>The library still holds plates and cannot be deleted</translation>
        </message>
        <message>
            <source>TK_LicensePlateLibBusy</source>
            <translation>A plate comparison strategy uses the library; it cannot be deleted</translation>
        </message>
        <message>
            <source>TK_OrgaNameEmpty</source>
            <translation>Enter a name</translation>
        </message>
        <message>
            <source>TK_PersonAndCarSearch</source>
            <translation>Person and vehicle search</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_Car</source>
            <translation>Vehicles</translation>
        </message>
        <message>
            <source>TK_Pedestrian</source>
            <translation>Pedestrian</translation>
        </message>
        <message>
            <source>TK_MoveDirect</source>
            <translation>Direction</translation>
        </message>
        <message>
            <source>TK_Orientation</source>
            <translation>Orientation</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Licence plate</translation>
        </message>
        <message>
            <source>TK_AgeGroup</source>
            <translation>Age group</translation>
        </message>
        <message>
            <source>TK_Cycling</source>
            <translation>Riding</translation>
        </message>
        <message>
            <source>TK_SearchResult</source>
            <translation>Results</translation>
        </message>
        <message>
            <source>TK_Face</source>
            <translation>Faces</translation>
        </message>
        <message>
            <source>TK_video</source>
            <translation>Video</translation>
        </message>
        <message>
            <source>TK_Black</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>TK_Grey</source>
            <translation>Grey</translation>
        </message>
        <message>
            <source>TK_White</source>
            <translation>White</translation>
        </message>
        <message>
            <source>TK_Red</source>
            <translation>Red</translation>
        </message>
        <message>
            <source>TK_Pink</source>
            <translation>Pink</translation>
        </message>
        <message>
            <source>TK_Brown</source>
            <translation>Brown</translation>
        </message>
        <message>
            <source>TK_Yellow</source>
            <translation>Yellow</translation>
        </message>
        <message>
            <source>TK_Green</source>
            <translation>Green</translation>
        </message>
        <message>
            <source>TK_Cyan</source>
            <translation>Cyan</translation>
        </message>
        <message>
            <source>TK_Blue</source>
            <translation>Blue</translation>
        </message>
        <message>
            <source>TK_Purple</source>
            <translation>Purple</translation>
        </message>
        <message>
            <source>TK_other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>TK_Birthday</source>
            <translation>Birthday</translation>
        </message>
        <message>
            <source>TK_Class</source>
            <translation>Group</translation>
        </message>
        <message>
            <source>TK_IDcard</source>
            <translation>ID card number</translation>
        </message>
        <message>
            <source>TK_CreatTime</source>
            <translation>Created</translation>
        </message>
        <message>
            <source>TK_Height</source>
            <translation>Height</translation>
        </message>
        <message>
            <source>TK_Weight</source>
            <translation>Weight</translation>
        </message>
        <message>
            <source>TK_Sight</source>
            <translation>Eyesight</translation>
        </message>
        <message>
            <source>TK_ImportantIllness</source>
            <translation>Past medical history</translation>
        </message>
        <message>
            <source>TK_FamilyIllness</source>
            <translation>Family medical history</translation>
        </message>
        <message>
            <source>TK_HealthRecords</source>
            <translation>Health record</translation>
        </message>
        <message>
            <source>TK_History</source>
            <translation>History</translation>
        </message>
        <message>
            <source>TK_UpdateRecords</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>TK_BodyExamData</source>
            <translation>Body exam</translation>
        </message>
        <message>
            <source>TK_TempChartView</source>
            <translation>Body temperature trend</translation>
        </message>
        <message>
            <source>TK_Error</source>
            <translation>The temperatures could not be read</translation>
        </message>
        <message>
            <source>TK_Ok</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_IllnessReason</source>
            <translation>Diagnosis</translation>
        </message>
        <message>
            <source>TK_HandlerPerson</source>
            <translation>Handled by</translation>
        </message>
        <message>
            <source>TK_AlarmConfirm: </source>
            <translation>Alarm confirmation: </translation>
        </message>
        <message>
            <source>TK_SeriousCold</source>
            <translation>Serious cold</translation>
        </message>
        <message>
            <source>TK_CommonCold</source>
            <translation>Common cold</translation>
        </message>
        <message>
            <source>TK_UpdateTime</source>
            <translation>Updated</translation>
        </message>
        <message>
            <source>TK_Print</source>
            <translation>Print</translation>
        </message>
        <message>
            <source>TK_NoPrinter</source>
            <translation>No printer is available</translation>
        </message>
        <message>
            <source>TK_PrinterStatusError</source>
            <translation>The printer is busy or in error</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_Num</source>
            <translation>ID card number</translation>
        </message>
        <message>
            <source>TK_BodyTemperature</source>
            <translation>Body temperature</translation>
        </message>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_UpdateBfore</source>
            <translation>Before</translation>
        </message>
        <message>
            <source>TK_UpdateAfter</source>
            <translation>After</translation>
        </message>
        <message>
            <source>TK_TemperatureMeasurementTime</source>
            <translation>Last measured</translation>
        </message>
        <message>
            <source>TK_More</source>
            <translation>More</translation>
        </message>
        <message>
            <source>TK_LicensePlateExists</source>
            <translation>The library already holds this plate</translation>
        </message>
        <message>
            <source>TK_NumberExists</source>
            <translation>A person with this ID number already exists</translation>
        </message>
        <message>
            <source>TK_NoTalkRight</source>
            <translation>You have no right to talk on this channel</translation>
        </message>
        <message>
            <source>TK_NoDownloadRight</source>
            <translation>You have no right to download this channel</translation>
        </message>
        <message>
            <source>TK_TooManyPages</source>
            <translation>At most %1 pages can be open at once: close a page first.</translation>
        </message>
        <message>
            <source>TK_TooManyLiveViews</source>
            <translation>At most %1 live view pages can be open at once: close one first.</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Preview.Tour</source>
            <translation>Live view tour</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.Playback.Download</source>
            <translation>Recording download</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.RealAlarm.Process</source>
            <translation>Alarm processing</translation>
        </message>
        <message>
            <source>DB.OstrelMenuPrivilege.MenuPrivilegeName.SystemConfig.Transfer</source>
            <translation>Transfers</translation>
        </message>
        <message>
            <source>TK_NoPageRight</source>
            <translation>Your role does not include this page: it was not opened.</translation>
        </message>
        <message>
            <source>TK_Quit</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>TK_SelectMoreIpc</source>
            <translation>A track needs at least two cameras</translation>
        </message>
    </context>
    <context>
        <name>RecoveryBackupDialog</name>
        <message>
            <source>TK_RecoveryBackup</source>
            <translation>Recover from a backup</translation>
        </message>
        <message>
            <source>TK_SelectFile</source>
            <translation>Backup file</translation>
        </message>
        <message>
            <source>TK_UploadProgress</source>
            <translation>Upload progress</translation>
        </message>
        <message>
            <source>TK_RecoveryProgress</source>
            <translation>Recovery progress</translation>
        </message>
        <message>
            <source>TK_BeginRecovery</source>
            <translation>Start recovery</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_RecoveryNeedTimeNotClose</source>
            <translation>A recovery takes a while; keep the program running</translation>
        </message>
        <message>
            <source>TK_SelectBakFile</source>
            <translation>Choose a backup file</translation>
        </message>
        <message>
            <source>TK_FileEmptyTip</source>
            <translation>Choose a backup file</translation>
        </message>
        <message>
            <source>TK_RecoveryFailed</source>
            <translation>Recovery failed</translation>
        </message>
        <message>
            <source>TK_UploadError</source>
            <translation>upload error</translation>
        </message>
        <message>
            <source>TK_RecoveryFinish</source>
            <translation>Recovered; the program ends </translation>
        </message>
    </context>
    <context>
        <name>RoleEditWidegt</name>
        <message>
            <source>TK_BuiltInRoleReadOnly</source>
            <translation>A built-in role: its privileges are fixed and cannot be changed here; its name and note can.</translation>
        </message>
        <message>
            <source>TK_RoleEdit</source>
            <translation>Edit role</translation>
        </message>
        <message>
            <source>TK_RoleAdd</source>
            <translation>Add role</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_RoleName</source>
            <translation>Role</translation>
        </message>
        <message>
            <source>TK_Orga</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_Note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_MenuPrivilege</source>
            <translation>Menu privileges</translation>
        </message>
        <message>
            <source>TK_SelectAll</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_ChannelPrivilege</source>
            <translation>Channel privileges</translation>
        </message>
        <message>
            <source>TK_PersonPrivilege</source>
            <translation>Library privileges</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_UpDate</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_RoleNameEmpty</source>
            <translation>Enter a role name</translation>
        </message>
        <message>
            <source>TK_SelectOrgaFist</source>
            <translation>Choose an organization first</translation>
        </message>
        <message>
            <source>TK_ChooseOnePrivilege</source>
            <translation>Choose at least one menu privilege</translation>
        </message>
        <message>
            <source>TK_RoleNameRule</source>
            <translation>1-20 characters</translation>
        </message>
        <message>
            <source>TK_RoleNoteRule</source>
            <translation>Up to 100 characters</translation>
        </message>
    </context>
    <context>
        <name>RoleWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_RoleName</source>
            <translation>Role</translation>
        </message>
        <message>
            <source>TK_Group</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Actions</translation>
        </message>
        <message>
            <source>TK_RoleManage</source>
            <translation>Roles</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_GetRoleFailed</source>
            <translation>The roles could not be read</translation>
        </message>
        <message>
            <source>TK_RoleDeleteConfim</source>
            <translation>Delete the role?</translation>
        </message>
        <message>
            <source>TK_RoleDeleteFailed</source>
            <translation>The role could not be deleted</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_NoValidRoleDelete</source>
            <translation>No role to delete: the roles are in use</translation>
        </message>
        <message>
            <source>TK_SeleteRoleToDelete</source>
            <translation>Check the roles to delete</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>TK_RoleDeleteNamedConfirm</source>
            <translation>Delete the role %1?</translation>
        </message>
        <message>
            <source>TK_RoleInUseKept</source>
            <translation>%1 is held by users and is kept: give those users another role first.</translation>
        </message>
        <message>
            <source>TK_RoleInUseNotDeleted</source>
            <translation>%1 is held by users and cannot be deleted: give those users another role first.</translation>
        </message>
    </context>
    <context>
        <name>ScheduleTimeWidget</name>
        <message>
            <source>TK_Sun</source>
            <translation>Sun</translation>
        </message>
        <message>
            <source>TK_Mon</source>
            <translation>Mon</translation>
        </message>
        <message>
            <source>TK_Tues</source>
            <translation>Tue</translation>
        </message>
        <message>
            <source>TK_Wed</source>
            <translation>Wed</translation>
        </message>
        <message>
            <source>TK_Thur</source>
            <translation>Thu</translation>
        </message>
        <message>
            <source>TK_Fri</source>
            <translation>Fri</translation>
        </message>
        <message>
            <source>TK_Sat</source>
            <translation>Sat</translation>
        </message>
        <message>
            <source>TK_BFTime</source>
            <translation>Arming time</translation>
        </message>
        <message>
            <source>TK_Clear</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>SensorParamSetWin</name>
        <message>
            <source>TK_TimeSegment</source>
            <translation>Time segment</translation>
        </message>
        <message>
            <source>TK_Image</source>
            <translation>Image</translation>
        </message>
        <message>
            <source>TK_Scene</source>
            <translation>Scene</translation>
        </message>
        <message>
            <source>TK_Exposure</source>
            <translation>Exposure</translation>
        </message>
        <message>
            <source>TK_WhiteBalance</source>
            <translation>White balance</translation>
        </message>
        <message>
            <source>TK_DayNight</source>
            <translation>Day/night</translation>
        </message>
        <message>
            <source>TK_NoiseReduction</source>
            <translation>Noise reduction</translation>
        </message>
        <message>
            <source>TK_ImageEnhance</source>
            <translation>Image enhancement</translation>
        </message>
        <message>
            <source>TK_Use</source>
            <translation>Use</translation>
        </message>
        <message>
            <source>TK_StartTime</source>
            <translation>Start time</translation>
        </message>
        <message>
            <source>TK_EndTime</source>
            <translation>End time</translation>
        </message>
        <message>
            <source>TK_Brightness</source>
            <translation>Brightness</translation>
        </message>
        <message>
            <source>TK_Sharpness</source>
            <translation>Sharpness</translation>
        </message>
        <message>
            <source>TK_Saturation</source>
            <translation>Saturation</translation>
        </message>
        <message>
            <source>TK_Contrast</source>
            <translation>Contrast</translation>
        </message>
        <message>
            <source>TK_Mirror</source>
            <translation>Mirror</translation>
        </message>
        <message>
            <source>TK_AisleMode</source>
            <translation>Corridor mode</translation>
        </message>
        <message>
            <source>TK_CorridorInfo</source>
            <translation>Corridor mode turns the picture for tall, narrow scenes such as corridors.</translation>
        </message>
        <message>
            <source>TK_ExposureMode</source>
            <translation>Exposure mode</translation>
        </message>
        <message>
            <source>TK_Meter</source>
            <translation>Metering</translation>
        </message>
        <message>
            <source>TK_MaxShutter</source>
            <translation>Maximum shutter</translation>
        </message>
        <message>
            <source>TK_Iris</source>
            <translation>Iris</translation>
        </message>
        <message>
            <source>TK_MaxGain</source>
            <translation>Maximum gain</translation>
        </message>
        <message>
            <source>TK_IrisSpeed</source>
            <translation>Iris speed</translation>
        </message>
        <message>
            <source>TK_Mode</source>
            <translation>Mode</translation>
        </message>
        <message>
            <source>TK_RedGain</source>
            <translation>Red gain</translation>
        </message>
        <message>
            <source>TK_BlueGain</source>
            <translation>Blue gain</translation>
        </message>
        <message>
            <source>TK_IRLED</source>
            <translation>IR LED</translation>
        </message>
        <message>
            <source>TK_DNSetting</source>
            <translation>Day/night mode</translation>
        </message>
        <message>
            <source>TK_TransiDN</source>
            <translation>Day-to-night threshold</translation>
        </message>
        <message>
            <source>TK_TransiND</source>
            <translation>Night-to-day threshold</translation>
        </message>
        <message>
            <source>TK_Delay</source>
            <translation>Delay</translation>
        </message>
        <message>
            <source>TK_Strength</source>
            <translation>Strength</translation>
        </message>
        <message>
            <source>TK_DNTime</source>
            <translation>Day to night at</translation>
        </message>
        <message>
            <source>TK_NDTime</source>
            <translation>Night to day at</translation>
        </message>
        <message>
            <source>TK_TwoDNr</source>
            <translation>2D noise reduction</translation>
        </message>
        <message>
            <source>TK_ThreeDNr</source>
            <translation>3D noise reduction</translation>
        </message>
        <message>
            <source>TK_MaxStrength</source>
            <translation>Maximum strength</translation>
        </message>
        <message>
            <source>TK_ManualStrength</source>
            <translation>Manual strength</translation>
        </message>
        <message>
            <source>TK_WDR</source>
            <translation>WDR</translation>
        </message>
        <message>
            <source>TK_HLC</source>
            <translation>HLC</translation>
        </message>
        <message>
            <source>TK_BLC</source>
            <translation>BLC</translation>
        </message>
        <message>
            <source>TK_DeFog</source>
            <translation>Defog</translation>
        </message>
        <message>
            <source>TK_AntiShake</source>
            <translation>Stabilisation</translation>
        </message>
        <message>
            <source>TK_ZoomFocusing</source>
            <translation>Zoom and focus</translation>
        </message>
        <message>
            <source>TK_DNAutoFocus</source>
            <translation>Focus on day/night switch</translation>
        </message>
        <message>
            <source>TK_ZoomOut</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>TK_ZoomIn</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>TK_NearFocus</source>
            <translation>Focus near</translation>
        </message>
        <message>
            <source>TK_FarFocus</source>
            <translation>Focus far</translation>
        </message>
        <message>
            <source>TK_AutoFocusOne</source>
            <translation>Focus once</translation>
        </message>
        <message>
            <source>TK_Iint</source>
            <translation>Initialise lens</translation>
        </message>
        <message>
            <source>TK_DebugMode</source>
            <translation>Debug mode</translation>
        </message>
        <message>
            <source>TK_NormalMode</source>
            <translation>Normal mode</translation>
        </message>
        <message>
            <source>TK_SchemeOne</source>
            <translation>Scheme 1</translation>
        </message>
        <message>
            <source>TK_SchemeTwo</source>
            <translation>Scheme 2</translation>
        </message>
        <message>
            <source>TK_SchemeThree</source>
            <translation>Scheme 3</translation>
        </message>
        <message>
            <source>TK_SchemeFour</source>
            <translation>Scheme 4</translation>
        </message>
        <message>
            <source>TK_Indoor</source>
            <translation>Indoor</translation>
        </message>
        <message>
            <source>TK_Outdoor</source>
            <translation>Outdoor</translation>
        </message>
        <message>
            <source>TK_Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>TK_Horizontal</source>
            <translation>Horizontal</translation>
        </message>
        <message>
            <source>TK_Vertical </source>
            <translation>Vertical</translation>
        </message>
        <message>
            <source>TK_Auto</source>
            <translation>Auto</translation>
        </message>
        <message>
            <source>TK_Manual</source>
            <translation>Manual</translation>
        </message>
        <message>
            <source>TK_ShutterPriority</source>
            <translation>Shutter priority</translation>
        </message>
        <message>
            <source>TK_CenterPoint</source>
            <translation>Centre spot</translation>
        </message>
        <message>
            <source>TK_CenterArea</source>
            <translation>Centre area</translation>
        </message>
        <message>
            <source>TK_OverallSituation</source>
            <translation>Whole picture</translation>
        </message>
        <message>
            <source>TK_AllOpen</source>
            <translation>Fully open</translation>
        </message>
        <message>
            <source>TK_TungstenLamp</source>
            <translation>Tungsten lamp</translation>
        </message>
        <message>
            <source>TK_FluorescentLamp</source>
            <translation>Fluorescent lamp</translation>
        </message>
        <message>
            <source>TK_Daylight</source>
            <translation>Daylight</translation>
        </message>
        <message>
            <source>TK_Shadow</source>
            <translation>Shade</translation>
        </message>
        <message>
            <source>TK_DayMode</source>
            <translation>Day</translation>
        </message>
        <message>
            <source>TK_NightMode</source>
            <translation>Night</translation>
        </message>
        <message>
            <source>TK_Timing</source>
            <translation>Scheduled</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
    </context>
    <context>
        <name>SensorSchemeWidget</name>
        <message>
            <source>TK_SchemeOne</source>
            <translation>Scheme 1</translation>
        </message>
        <message>
            <source>TK_SchemeTwo</source>
            <translation>Scheme 2</translation>
        </message>
        <message>
            <source>TK_SchemeThree</source>
            <translation>Scheme 3</translation>
        </message>
        <message>
            <source>TK_SchemeFour</source>
            <translation>Scheme 4</translation>
        </message>
        <message>
            <source>TK_TimeSegment</source>
            <translation>Time segment</translation>
        </message>
        <message>
            <source>TK_SchemePrompt</source>
            <translation>Each scheme is in force during its time segment.</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Sheme</source>
            <translation>Scheme</translation>
        </message>
        <message>
            <source>TK_StartTime</source>
            <translation>Start time</translation>
        </message>
        <message>
            <source>TK_EndTime</source>
            <translation>End time</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
    </context>
    <context>
        <name>ServerManageWidget</name>
        <message>
            <source>TK_NothingChanged</source>
            <translation>Nothing was changed, so nothing was saved.</translation>
        </message>
        <message>
            <source>TK_IpPort</source>
            <translation>IP:Port</translation>
        </message>
        <message>
            <source>TK_ServerManagerProcess</source>
            <translation>Server management</translation>
        </message>
        <message>
            <source>TK_ServInfoEdit</source>
            <translation>Edit server details</translation>
        </message>
        <message>
            <source>TK_ServInfo</source>
            <translation>Server details</translation>
        </message>
        <message>
            <source>TK_Server</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_Performance</source>
            <translation>Performance</translation>
        </message>
        <message>
            <source>TK_YXARunEnV</source>
            <translation>Run environment</translation>
        </message>
        <message>
            <source>TK_CUServer</source>
            <translation>Client server</translation>
        </message>
        <message>
            <source>TK_CMUServer</source>
            <translation>Management server</translation>
        </message>
        <message>
            <source>TK_MDUServer</source>
            <translation>Media server</translation>
        </message>
        <message>
            <source>TK_NRUServer</source>
            <translation>Recording server</translation>
        </message>
        <message>
            <source>TK_YXAServer</source>
            <translation>Analysis server</translation>
        </message>
        <message>
            <source>TK_UnknownServer</source>
            <translation>Unknown server</translation>
        </message>
        <message>
            <source>TK_Hour</source>
            <translation> h</translation>
        </message>
        <message>
            <source>TK_Minute</source>
            <translation> min</translation>
        </message>
        <message>
            <source>TK_Second</source>
            <translation> s</translation>
        </message>
        <message>
            <source>TK_User</source>
            <translation>User</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_DispenseVideo</source>
            <translation>Relayed video</translation>
        </message>
        <message>
            <source>TK_SnapInfo</source>
            <translation>Snapshots</translation>
        </message>
        <message>
            <source>TK_Offline</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_Day</source>
            <translation>days</translation>
        </message>
        <message>
            <source>TK_Error</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>TK_Debug</source>
            <translation>Debug</translation>
        </message>
        <message>
            <source>TK_Warning</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>TK_NameEmptyTip</source>
            <translation>Enter a name</translation>
        </message>
        <message>
            <source>TK_IllegalCharacters</source>
            <translation>Spaces are not allowed</translation>
        </message>
        <message>
            <source>TK_SaveDayEmptyTip</source>
            <translation>Enter the days</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_CurCmuCanNotDelete</source>
            <translation>The management server in use cannot be deleted</translation>
        </message>
        <message>
            <source>TK_OnlineServCanNotDelete</source>
            <translation>An online server cannot be deleted</translation>
        </message>
        <message>
            <source>TK_ServerDeleteConfim</source>
            <translation>Delete this server?</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_ServName</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_RunSta</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_LogType</source>
            <translation>Log level</translation>
        </message>
        <message>
            <source>TK_RemoteIPPort</source>
            <translation>Remote address</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Kind</translation>
        </message>
        <message>
            <source>TK_RunTime</source>
            <translation>Running for</translation>
        </message>
        <message>
            <source>TK_DataSaveDay</source>
            <translation>Days data are kept</translation>
        </message>
        <message>
            <source>TK_Domain</source>
            <translation>Domain</translation>
        </message>
        <message>
            <source>TK_LogSaveDay</source>
            <translation>Days logs are kept</translation>
        </message>
        <message>
            <source>TK_StartupTime</source>
            <translation>Started at</translation>
        </message>
        <message>
            <source>TK_Version</source>
            <translation>Version</translation>
        </message>
        <message>
            <source>TK_Refresh</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>TK_Back</source>
            <translation>Back up</translation>
        </message>
        <message>
            <source>TK_Recover</source>
            <translation>Recover</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>TK_GPU</source>
            <translation>GPU</translation>
        </message>
        <message>
            <source>TK_CPU</source>
            <translation>CPU</translation>
        </message>
        <message>
            <source>TK_CPUOKAndGPUError</source>
            <translation>CPU working, GPU fault</translation>
        </message>
        <message>
            <source>TK_GPUPartsOK</source>
            <translation>GPU partly working</translation>
        </message>
        <message>
            <source>TK_CPUPartsOK</source>
            <translation>CPU partly working</translation>
        </message>
        <message>
            <source>TK_GPUError</source>
            <translation>GPU fault</translation>
        </message>
        <message>
            <source>TK_CPUError</source>
            <translation>CPU fault</translation>
        </message>
        <message>
            <source>TK_GPUAndCPUError</source>
            <translation>GPU and CPU fault</translation>
        </message>
    </context>
    <context>
        <name>ServerRelateDialog</name>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Ok</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Title</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_Domain</source>
            <translation>Domain</translation>
        </message>
        <message>
            <source>TK_YXA</source>
            <translation>Analysis server</translation>
        </message>
        <message>
            <source>TK_MDU</source>
            <translation>Media server</translation>
        </message>
        <message>
            <source>TK_NRU</source>
            <translation>Recording server</translation>
        </message>
        <message>
            <source>TK_Auto</source>
            <translation>Auto</translation>
        </message>
        <message>
            <source>TK_NoYxa</source>
            <translation>No analysis server</translation>
        </message>
        <message>
            <source>TK_NotSupport</source>
            <translation>Not supported</translation>
        </message>
    </context>
    <context>
        <name>SnapInfoInServWidget</name>
        <message>
            <source>TK_IpPort</source>
            <translation>IP:Port</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_ChannelUid</source>
            <translation>Channel UID</translation>
        </message>
        <message>
            <source>TK_LoginTime</source>
            <translation>Login time</translation>
        </message>
        <message>
            <source>TK_FaceSnapCount</source>
            <translation>Face snapshots</translation>
        </message>
        <message>
            <source>TK_FaceValidCount</source>
            <translation>Valid faces</translation>
        </message>
        <message>
            <source>TK_BodySnapCount</source>
            <translation>Body snapshots</translation>
        </message>
        <message>
            <source>TK_BodyValidCount</source>
            <translation>Valid bodies</translation>
        </message>
    </context>
    <context>
        <name>SplineWidget</name>
        <message>
            <source>TK_Max</source>
            <translation>Max</translation>
        </message>
        <message>
            <source>TK_Min</source>
            <translation>Minimum</translation>
        </message>
        <message>
            <source>TK_Ave</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>TK_Alarm</source>
            <translation>Alarms</translation>
        </message>
    </context>
    <context>
        <name>SystemWidget</name>
        <message>
            <source>TK_System</source>
            <translation>Local settings</translation>
        </message>
        <message>
            <source>TK_BaseSetting</source>
            <translation>Basic settings</translation>
        </message>
        <message>
            <source>TK_RememberPassword</source>
            <translation>Remember password</translation>
        </message>
        <message>
            <source>TK_AutomaticLogin</source>
            <translation>Log in automatically</translation>
        </message>
        <message>
            <source>TK_AutomaticStartUp</source>
            <translation>Start with the desktop session</translation>
        </message>
        <message>
            <source>TK_AlarmMessage</source>
            <translation>Alarm message</translation>
        </message>
        <message>
            <source>TK_FlickerWidget</source>
            <translation>Flash the window</translation>
        </message>
        <message>
            <source>TK_MaxWidget</source>
            <translation>Maximize the window</translation>
        </message>
        <message>
            <source>TK_DelayWidget</source>
            <translation>Keep the window on top</translation>
        </message>
        <message>
            <source>TK_AlarmOpenDialog</source>
            <translation>Open the alarm dialog</translation>
        </message>
        <message>
            <source>TK_AlarmPlaySound</source>
            <translation>Play the alarm sound</translation>
        </message>
        <message>
            <source>TK_AlarmSound</source>
            <translation>Alarm sound</translation>
        </message>
        <message>
            <source>TK_Ignore</source>
            <translation>Ignore</translation>
        </message>
        <message>
            <source>TK_Speech</source>
            <translation>Spoken prompt</translation>
        </message>
        <message>
            <source>TK_Buzzer</source>
            <translation>Buzzer</translation>
        </message>
        <message>
            <source>TK_Language</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>TK_InitialPage</source>
            <translation>Start page</translation>
        </message>
        <message>
            <source>TK_RestoreLayout</source>
            <translation>Restore the layout</translation>
        </message>
        <message>
            <source>TK_VideoProportion</source>
            <translation>Picture proportion</translation>
        </message>
        <message>
            <source>TK_OriginalProportion</source>
            <translation>Original proportion</translation>
        </message>
        <message>
            <source>TK_FullScreenProportion</source>
            <translation>Fill the window</translation>
        </message>
        <message>
            <source>TK_Decodingmethod</source>
            <translation>Decoding</translation>
        </message>
        <message>
            <source>TK_HardwareAcceleration</source>
            <translation>Hardware acceleration</translation>
        </message>
        <message>
            <source>TK_DefaultStream</source>
            <translation>Default stream</translation>
        </message>
        <message>
            <source>TK_FileSaveSetting</source>
            <translation>Save folders</translation>
        </message>
        <message>
            <source>TK_PictureSavePath</source>
            <translation>Picture folder</translation>
        </message>
        <message>
            <source>TK_VideoSavePath</source>
            <translation>Video folder</translation>
        </message>
        <message>
            <source>TK_HotKeySetting</source>
            <translation>Shortcut keys</translation>
        </message>
        <message>
            <source>TK_Default</source>
            <translation>Default</translation>
        </message>
        <message>
            <source>TK_Function</source>
            <translation>Function</translation>
        </message>
        <message>
            <source>TK_ShortcutKey</source>
            <translation>Shortcut key</translation>
        </message>
        <message>
            <source>TK_CaptureSettings</source>
            <translation>Capture settings</translation>
        </message>
        <message>
            <source>TK_CaptureInterval</source>
            <translation>Capture interval</translation>
        </message>
        <message>
            <source>TK_Second</source>
            <translation>seconds</translation>
        </message>
        <message>
            <source>TK_CaptureCycle</source>
            <translation>Capture cycle</translation>
        </message>
        <message>
            <source>TK_LogExport</source>
            <translation>Log export</translation>
        </message>
        <message>
            <source>TK_ExportPath</source>
            <translation>Export file</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_HelpDocumentation</source>
            <translation>Help document</translation>
        </message>
        <message>
            <source>TK_PreviewFullScreen</source>
            <translation>Full-screen preview</translation>
        </message>
        <message>
            <source>TK_Preview</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>TK_Playback</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>TK_RealtimeAlarm</source>
            <translation>Real-time alarms</translation>
        </message>
        <message>
            <source>TK_SystemConfiguration</source>
            <translation>Local settings</translation>
        </message>
        <message>
            <source>TK_UserManagement</source>
            <translation>User management</translation>
        </message>
        <message>
            <source>TK_DeviceManagement</source>
            <translation>Device management</translation>
        </message>
        <message>
            <source>TK_Capture</source>
            <translation>Capture</translation>
        </message>
        <message>
            <source>TK_LockScreen</source>
            <translation>Lock screen</translation>
        </message>
        <message>
            <source>TK_SwitchUsers</source>
            <translation>Switch user</translation>
        </message>
        <message>
            <source>TK_On/Off AlarmSound</source>
            <translation>Alarm sound on/off</translation>
        </message>
        <message>
            <source>TK_Start/Stop Recording</source>
            <translation>Start/stop local recording</translation>
        </message>
        <message>
            <source>TK_CaptureSetting</source>
            <translation>Capture</translation>
        </message>
        <message>
            <source>TK_AlarmQuantity</source>
            <translation>Number of alarms</translation>
        </message>
        <message>
            <source>TK_NewFuncPage</source>
            <translation>Function cards</translation>
        </message>
        <message>
            <source>TK_PreviewPage</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>TK_Adaptive</source>
            <translation>Adaptive</translation>
        </message>
        <message>
            <source>TK_Mainstream</source>
            <translation>Main stream</translation>
        </message>
        <message>
            <source>TK_Secondarystream</source>
            <translation>Sub stream</translation>
        </message>
        <message>
            <source>TK_CaptureEmpty</source>
            <translation>Enter the capture interval</translation>
        </message>
        <message>
            <source>TK_PathInvalid</source>
            <translation>The path is not valid</translation>
        </message>
        <message>
            <source>Open Directory</source>
            <translation>Open folder</translation>
        </message>
        <message>
            <source>TK_WriteWithoutpermission</source>
            <translation>No permission to write to this folder</translation>
        </message>
        <message>
            <source>TK_RestoreDefault</source>
            <translation>Defaults restored</translation>
        </message>
        <message>
            <source>TK_HotKeyNoSupport</source>
            <translation>This key is not supported</translation>
        </message>
        <message>
            <source>TK_HotKeyConflicted</source>
            <translation>This key is already in use</translation>
        </message>
        <message>
            <source>TK_RestoreShortcut</source>
            <translation>Default shortcut keys restored</translation>
        </message>
        <message>
            <source>TK_SavePath</source>
            <translation>Save as</translation>
        </message>
        <message>
            <source>TK_ExportError</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported successfully</translation>
        </message>
    </context>
    <context>
        <name>TabWidget</name>
        <message>
            <source>TK_NewFunctionPage</source>
            <translation>New function page</translation>
        </message>
        <message>
            <source>TK_FunctionList</source>
            <translation>Open pages</translation>
        </message>
    </context>
    <context>
        <name>TemperatureCurve</name>
        <message>
            <source>TK_TemperatureMonitoring</source>
            <translation>Temperature monitoring</translation>
        </message>
        <message>
            <source>TK_Min</source>
            <translation>Minimise</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_AreaName</source>
            <translation>Area name</translation>
        </message>
        <message>
            <source>TK_MaxTemp</source>
            <translation>Highest</translation>
        </message>
        <message>
            <source>TK_MinTemp</source>
            <translation>Lowest</translation>
        </message>
        <message>
            <source>TK_AverageTemp</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>TK_AlarmTemp</source>
            <translation>Alarm temperature</translation>
        </message>
    </context>
    <context>
        <name>ThermalAreaConfigureWiget</name>
        <message>
            <source>TK_Use</source>
            <translation>Use</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_AlarmType</source>
            <translation>Alarm type</translation>
        </message>
        <message>
            <source>TK_WarningValue</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>TK_AlarmValue</source>
            <translation>Alarm</translation>
        </message>
        <message>
            <source>TK_TargetEmissivity</source>
            <translation>Emissivity</translation>
        </message>
        <message>
            <source>TK_Distance</source>
            <translation>Distance</translation>
        </message>
        <message>
            <source>TK_Alarm</source>
            <translation>Alarm on</translation>
        </message>
        <message>
            <source>TK_Rectangle</source>
            <translation>Rectangle</translation>
        </message>
        <message>
            <source>TK_Point</source>
            <translation>Point</translation>
        </message>
        <message>
            <source>TK_Line</source>
            <translation>Line</translation>
        </message>
        <message>
            <source>TK_Polygon</source>
            <translation>Polygon</translation>
        </message>
        <message>
            <source>TK_TempDiffAlarm</source>
            <translation>Temperature difference</translation>
        </message>
        <message>
            <source>TK_ThresholeAlarm</source>
            <translation>Threshold</translation>
        </message>
        <message>
            <source>TK_General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>TK_PresetTemp</source>
            <translation>Preset temperature</translation>
        </message>
        <message>
            <source>TK_FaceTemp</source>
            <translation>Face temperature</translation>
        </message>
        <message>
            <source>TK_Explain</source>
            <translation>Select an area, then draw it on the preview: a click sets a point, a drag draws a line, clicks add the corners of a polygon and a right click closes it.</translation>
        </message>
        <message>
            <source>TK_CurrentMeasureMode</source>
            <translation>Measure mode</translation>
        </message>
    </context>
    <context>
        <name>ThermalHistoryTemperatureWidget</name>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_Area</source>
            <translation>Area</translation>
        </message>
        <message>
            <source>TK_TmpRange</source>
            <translation>Temperature range </translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_Interval</source>
            <translation>Sampling interval</translation>
        </message>
        <message>
            <source>TK_Keyword</source>
            <translation>Keyword</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_Preset</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_MaxTemp</source>
            <translation>Highest</translation>
        </message>
        <message>
            <source>TK_MinTemp</source>
            <translation>Lowest</translation>
        </message>
        <message>
            <source>TK_AverageTemp</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>TK_AlarmTemp</source>
            <translation>Alarm temperature</translation>
        </message>
        <message>
            <source>TK_ThermalKeyWordTip</source>
            <translation>Part of a device or area name</translation>
        </message>
        <message>
            <source>TK_AllTemperature</source>
            <translation>All temperatures</translation>
        </message>
        <message>
            <source>TK_No</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_AllArea</source>
            <translation>All areas</translation>
        </message>
        <message>
            <source>TK_AllDevice</source>
            <translation>All devices</translation>
        </message>
        <message>
            <source>TK_MinTempEmpty</source>
            <translation>Enter the minimum temperature</translation>
        </message>
        <message>
            <source>TK_MaxTempEmpty</source>
            <translation>Enter the maximum temperature</translation>
        </message>
        <message>
            <source>TK_InvalidRange</source>
            <translation>The minimum is above the maximum</translation>
        </message>
        <message>
            <source>TK_NoDevice</source>
            <translation>No device to configure</translation>
        </message>
        <message>
            <source>TK_TimeRangeInvalidate</source>
            <translation>Invalid time range</translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
    </context>
    <context>
        <name>TimeBaseWidget</name>
        <message>
            <source>TK_WeekOne</source>
            <translation>Mon</translation>
        </message>
        <message>
            <source>TK_WeekTwo</source>
            <translation>Tue</translation>
        </message>
        <message>
            <source>TK_WeekThree</source>
            <translation>Wed</translation>
        </message>
        <message>
            <source>TK_WeekFour</source>
            <translation>Thu</translation>
        </message>
        <message>
            <source>TK_WeekFive</source>
            <translation>Fri</translation>
        </message>
        <message>
            <source>TK_WeekSix</source>
            <translation>Sat</translation>
        </message>
        <message>
            <source>TK_WeekSeven</source>
            <translation>Sun</translation>
        </message>
        <message>
            <source>TK_Year</source>
            <translation> year</translation>
        </message>
        <message>
            <source>TK_Month</source>
            <translation> month</translation>
        </message>
    </context>
    <context>
        <name>TimeConsumingWork</name>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateImage</source>
            <translation>Plate picture</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
    </context>
    <context>
        <name>TimeSelectWidget</name>
        <message>
            <source>TK_Year</source>
            <translation>-</translation>
        </message>
        <message>
            <source>TK_Month</source>
            <translation>-</translation>
        </message>
        <message>
            <source>TK_Day</source>
            <translation>.</translation>
        </message>
    </context>
    <context>
        <name>TrayMenu</name>
        <message>
            <source>TK_ShowWindow</source>
            <translation>Show window</translation>
        </message>
        <message>
            <source>TK_Quit</source>
            <translation>Quit</translation>
        </message>
    </context>
    <context>
        <name>UserAndRoleManager</name>
        <message>
            <source>TK_User</source>
            <translation>User</translation>
        </message>
        <message>
            <source>TK_Role</source>
            <translation>Roles</translation>
        </message>
    </context>
    <context>
        <name>UserEditWidget</name>
        <message>
            <source>TK_RightNotInRole</source>
            <translation>the role &quot;%1&quot; does not hold %2, so its users cannot be given it</translation>
        </message>
        <message>
            <source>TK_UserEdit</source>
            <translation>Edit user</translation>
        </message>
        <message>
            <source>TK_UserAdd</source>
            <translation>Add user</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_Password</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>TK_RoleName</source>
            <translation>Role</translation>
        </message>
        <message>
            <source>TK_Orga</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_Note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_MenuPrivilege</source>
            <translation>Menu privileges</translation>
        </message>
        <message>
            <source>TK_SelectAll</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_ChannelPrivilege</source>
            <translation>Channel privileges</translation>
        </message>
        <message>
            <source>TK_PersonPrivilege</source>
            <translation>Library privileges</translation>
        </message>
        <message>
            <source>TK_TempLib</source>
            <translation>Temporary library</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_UpDate</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_CreateRoleFirset</source>
            <translation>Create a role first</translation>
        </message>
        <message>
            <source>TK_UserNameEmpty</source>
            <translation>Enter the user name</translation>
        </message>
        <message>
            <source>TK_PasswordEmpty</source>
            <translation>Enter the password</translation>
        </message>
        <message>
            <source>TK_SelectRoleFist</source>
            <translation>Choose a role first</translation>
        </message>
        <message>
            <source>TK_SelectOrgaFist</source>
            <translation>Choose an organization first</translation>
        </message>
        <message>
            <source>TK_ChooseOnePrivilege</source>
            <translation>Choose at least one menu privilege</translation>
        </message>
        <message>
            <source>TK_UserNameRule</source>
            <translation>3-20 letters, digits or _</translation>
        </message>
        <message>
            <source>TK_PasswordRule</source>
            <translation>3-20 letters, digits or _</translation>
        </message>
        <message>
            <source>TK_PasswordKeptWhenEmpty</source>
            <translation>Empty keeps it</translation>
        </message>
        <message>
            <source>TK_NoteRule</source>
            <translation>Up to 100 characters</translation>
        </message>
    </context>
    <context>
        <name>UserInOrgaWidget</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_RoleName</source>
            <translation>Role</translation>
        </message>
        <message>
            <source>TK_Group</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_note</source>
            <translation>Note</translation>
        </message>
    </context>
    <context>
        <name>UserInServWidget</name>
        <message>
            <source>TK_IpPort</source>
            <translation>IP:Port</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_LoginTime</source>
            <translation>Login time</translation>
        </message>
        <message>
            <source>TK_OnlineTime</source>
            <translation>Online (s)</translation>
        </message>
    </context>
    <context>
        <name>UserWidget</name>
        <message>
            <source>TK_UserDeleteSelf</source>
            <translation>you cannot delete the user you are logged in as</translation>
        </message>
        <message>
            <source>TK_UserManager</source>
            <translation>Users</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_UserName</source>
            <translation>User name</translation>
        </message>
        <message>
            <source>TK_RoleName</source>
            <translation>Role</translation>
        </message>
        <message>
            <source>TK_Group</source>
            <translation>Organization</translation>
        </message>
        <message>
            <source>TK_note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Actions</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_GetUserFailed</source>
            <translation>The users could not be read</translation>
        </message>
        <message>
            <source>TK_UserDeleteConfim</source>
            <translation>Delete the user?</translation>
        </message>
        <message>
            <source>TK_SeleteUserToDelete</source>
            <translation>Check the users to delete</translation>
        </message>
        <message>
            <source>TK_UserDeleteFailed</source>
            <translation>The user could not be deleted</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Changed</translation>
        </message>
    </context>
    <context>
        <name>VideoSubWin</name>
        <message>
            <source>TK_CaptureSuccess</source>
            <translation>Snapshot saved: </translation>
        </message>
        <message>
            <source>TK_DecodeModeChanging</source>
            <translation>The decoding mode is being changed, please wait.</translation>
        </message>
        <message>
            <source>TK_RecordingBadge</source>
            <translation>● REC</translation>
        </message>
    </context>
    <context>
        <name>VideoSubWinFactory</name>
        <message>
            <source>TK_TalkRightRevoked</source>
            <translation>Your right to talk to %1 was taken away: the talk was ended.</translation>
        </message>
        <message>
            <source>TK_ChannelRightRevoked</source>
            <translation>Your right to %1 was taken away: its video was closed.</translation>
        </message>
        <message>
            <source>TK_NoFreeWindow</source>
            <translation>Not enough free windows.</translation>
        </message>
        <message>
            <source>TK_SnapshotNeedsVideo</source>
            <translation>Select a window that shows video first</translation>
        </message>
    </context>
    <context>
        <name>ZqCalendarWidget</name>
        <message>
            <source>TK_SelectTimeSegment</source>
            <translation>Select a time range</translation>
        </message>
        <message>
            <source>TK_Today</source>
            <translation>Today</translation>
        </message>
        <message>
            <source>TK_Week</source>
            <translation>This week</translation>
        </message>
        <message>
            <source>TK_Month</source>
            <translation>This month</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>ZqMessageDialog</name>
        <message>
            <source>TK_DevNo</source>
            <translation>No</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_DevYes</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>ZqPageToolView</name>
        <message>
            <source>TK_FirstPage</source>
            <translation>First page</translation>
        </message>
        <message>
            <source>TK_PreviousPage</source>
            <translation>Previous page</translation>
        </message>
        <message>
            <source>TK_NextPage</source>
            <translation>Next page</translation>
        </message>
        <message>
            <source>TK_LastPage</source>
            <translation>Last page</translation>
        </message>
        <message>
            <source>TK_PageTotalSize</source>
            <translation>Total</translation>
        </message>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_Offline</source>
            <translation>Offline</translation>
        </message>
    </context>
    <context>
        <name>ZqStandardItemModel</name>
        <message>
            <source>TK_Online</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>TK_PageTotalSize</source>
            <translation>Total</translation>
        </message>
    </context>
    <context>
        <name>ZqSystem</name>
        <message>
            <source>CPU</source>
            <translation>CPU load</translation>
        </message>
        <message>
            <source>Memory</source>
            <translation>Memory use</translation>
        </message>
    </context>
    <context>
        <name>ZqTableColumnOperator</name>
        <message>
            <source>TK_View</source>
            <translation>View</translation>
        </message>
        <message>
            <source>TK_PlayReal</source>
            <translation>Live video</translation>
        </message>
    </context>
    <context>
        <name>ZqTabsComboWidget</name>
        <message>
            <source>TK_TypeUsing</source>
            <translation>The type is in use</translation>
        </message>
    </context>
    <context>
        <name>ZqTabsWidget</name>
        <message>
            <source>TK_AddNewType</source>
            <translation>Add a type</translation>
        </message>
    </context>
    <context>
        <name>ZqToolBox</name>
        <message>
            <source>TK_Map</source>
            <translation>Map</translation>
        </message>
        <message>
            <source>TK_Layout</source>
            <translation>Layout</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Control</translation>
        </message>
    </context>
    <context>
        <name>ZqTreeModelExt</name>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Modify</source>
            <translation>Modify</translation>
        </message>
    </context>
    <context>
        <name>ddnsWidget</name>
        <message>
            <source>TK_Provider</source>
            <translation>Provider</translation>
        </message>
        <message>
            <source>TK_NetworkCard</source>
            <translation>Network card</translation>
        </message>
        <message>
            <source>TK_HostName</source>
            <translation>Host name</translation>
        </message>
        <message>
            <source>TK_Account</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>TK_TestDDNS</source>
            <translation>Test</translation>
        </message>
        <message>
            <source>TK_HostNameEmpty</source>
            <translation>Enter the host name</translation>
        </message>
        <message>
            <source>TK_AccountEmpty</source>
            <translation>Enter the account</translation>
        </message>
    </context>
    <context>
        <name>networkWidget</name>
        <message>
            <source>TK_IpProtocol</source>
            <translation>IP protocol</translation>
        </message>
        <message>
            <source>DHCP</source>
            <translation>Use DHCP</translation>
        </message>
        <message>
            <source>DHCP IP</source>
            <translation>Address from DHCP</translation>
        </message>
        <message>
            <source>TK_IpAddress</source>
            <translation>IP address</translation>
        </message>
        <message>
            <source>TK_SubnetMask</source>
            <translation>Subnet mask</translation>
        </message>
        <message>
            <source>TK_DefaultGateway</source>
            <translation>Default gateway</translation>
        </message>
        <message>
            <source>TK_FristChoiceDns</source>
            <translation>Preferred DNS</translation>
        </message>
        <message>
            <source>TK_SecondChoiceDns</source>
            <translation>Alternate DNS</translation>
        </message>
        <message>
            <source>TK_Mtu</source>
            <translation>MTU</translation>
        </message>
    </context>
    <context>
        <name>videoTitleWidget</name>
        <message>
            <source>TK_StopRecord</source>
            <translation>Stop recording</translation>
        </message>
        <message>
            <source>TK_StartRecord</source>
            <translation>Start recording</translation>
        </message>
        <message>
            <source>TK_CloseAudio</source>
            <translation>Sound off</translation>
        </message>
        <message>
            <source>TK_OpenAudio</source>
            <translation>Sound on</translation>
        </message>
        <message>
            <source>TK_CloseIntercom</source>
            <translation>End talk</translation>
        </message>
        <message>
            <source>TK_OpenIntercom</source>
            <translation>Talk</translation>
        </message>
        <message>
            <source>TK_FourEyeMode</source>
            <translation>Four-eye mode</translation>
        </message>
        <message>
            <source>TK_FishEyeTool</source>
            <translation>Fisheye tool</translation>
        </message>
        <message>
            <source>TK_Start3D</source>
            <translation>3D positioning</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>widgetCtrlPlay</name>
        <message>
            <source>TK_BackPlay</source>
            <translation>Reverse play</translation>
        </message>
        <message>
            <source>TK_Play</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>TK_Pause</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>TK_Stop</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>TK_SlowPlay</source>
            <translation>Slower</translation>
        </message>
        <message>
            <source>TK_NextFrame</source>
            <translation>Next frame</translation>
        </message>
        <message>
            <source>TK_Forward30S</source>
            <translation>Forward 30 s</translation>
        </message>
        <message>
            <source>TK_Backward30S</source>
            <translation>Back 30 s</translation>
        </message>
        <message>
            <source>TK_FastPlay</source>
            <translation>Faster</translation>
        </message>
        <message>
            <source>TK_OneLayout</source>
            <translation>One window</translation>
        </message>
        <message>
            <source>TK_FourLayout</source>
            <translation>Four windows</translation>
        </message>
        <message>
            <source>TK_NineLayout</source>
            <translation>Nine windows</translation>
        </message>
        <message>
            <source>TK_SixteenLayout</source>
            <translation>Sixteen windows</translation>
        </message>
        <message>
            <source>TK_Cut</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>TK_Apply</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_TimeInterval</source>
            <translation>Time span</translation>
        </message>
        <message>
            <source>TK_ExitFullScreen</source>
            <translation>Exit full screen</translation>
        </message>
        <message>
            <source>TK_FullScreen</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>TK_FifteenMinute</source>
            <translation>15 minutes</translation>
        </message>
        <message>
            <source>TK_ThirtyMinute</source>
            <translation>30 minutes</translation>
        </message>
        <message>
            <source>TK_OneHour</source>
            <translation>1 hour</translation>
        </message>
        <message>
            <source>TK_FourHour</source>
            <translation>4 hours</translation>
        </message>
        <message>
            <source>TK_EightHour</source>
            <translation>8 hours</translation>
        </message>
        <message>
            <source>TK_TwelveHour</source>
            <translation>12 hours</translation>
        </message>
    </context>
    <context>
        <name>FaceDetectionParamWidget</name>
        <message>
            <source>TK_FaceDetection</source>
            <translation>Face detection</translation>
        </message>
        <message>
            <source>TK_Upbody</source>
            <translation>Upper body</translation>
        </message>
        <message>
            <source>TK_Fullbody</source>
            <translation>Full body</translation>
        </message>
        <message>
            <source>TK_TraceInfo</source>
            <translation>Trace information</translation>
        </message>
        <message>
            <source>TK_ConfidenceCoefficient</source>
            <translation>Confidence</translation>
        </message>
        <message>
            <source>TK_FaceRecognitionMinPixel</source>
            <translation>Minimum face size (px)</translation>
        </message>
        <message>
            <source>TK_FaceRecognitionMaxPixel</source>
            <translation>Maximum face size (px)</translation>
        </message>
        <message>
            <source>TK_ImageMattingQuality</source>
            <translation>Matting quality</translation>
        </message>
        <message>
            <source>TK_SnapshotMode</source>
            <translation>Snapshot mode</translation>
        </message>
        <message>
            <source>TK_UploadImageMattingInterval</source>
            <translation>Upload interval (s)</translation>
        </message>
        <message>
            <source>TK_YawDegree</source>
            <translation>Yaw angle</translation>
        </message>
        <message>
            <source>TK_TiltDegree</source>
            <translation>Tilt angle</translation>
        </message>
        <message>
            <source>TK_FTPUploadImage</source>
            <translation>FTP upload of face pictures</translation>
        </message>
        <message>
            <source>TK_FTPUploadWholeImage</source>
            <translation>FTP upload of whole pictures</translation>
        </message>
        <message>
            <source>TK_ClearArea</source>
            <translation>Clear area</translation>
        </message>
        <message>
            <source>TK_BFTime</source>
            <translation>Arming time</translation>
        </message>
        <message>
            <source>TK_Low</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>TK_Mid</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_High</source>
            <translation>High</translation>
        </message>
        <message>
            <source>TK_ZqSTiming</source>
            <translation>Timed</translation>
        </message>
        <message>
            <source>TK_Optimal</source>
            <translation>Best picture</translation>
        </message>
        <message>
            <source>TK_Empty</source>
            <translation>Must not be empty</translation>
        </message>
    </context>
    <context>
        <name>FormIntelligentWidget</name>
        <message>
            <source>TK_CrossingTime</source>
            <translation>Crossing time (s)</translation>
        </message>
        <message>
            <source>TK_Opening</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>TK_LimitType</source>
            <translation>Limit target type</translation>
        </message>
        <message>
            <source>TK_LimitTargetType</source>
            <translation>Target type</translation>
        </message>
        <message>
            <source>TK_LimitSize</source>
            <translation>Limit target size</translation>
        </message>
        <message>
            <source>TK_MinSize</source>
            <translation>Minimum size</translation>
        </message>
        <message>
            <source>TK_MaxSize</source>
            <translation>Maximum size</translation>
        </message>
        <message>
            <source>TK_LimitPeoples</source>
            <translation>Limit people count</translation>
        </message>
        <message>
            <source>TK_MinPeoples</source>
            <translation>Minimum people</translation>
        </message>
        <message>
            <source>TK_MaxPeoples</source>
            <translation>Maximum people</translation>
        </message>
        <message>
            <source>TK_PathJudgment</source>
            <translation>Path judgment</translation>
        </message>
        <message>
            <source>TK_UploadInfo</source>
            <translation>Upload information</translation>
        </message>
        <message>
            <source>TK_DefenceTime</source>
            <translation>Arming time</translation>
        </message>
        <message>
            <source>TK_ClearArea</source>
            <translation>Clear area</translation>
        </message>
        <message>
            <source>TK_PersonOrCar</source>
            <translation>Person or vehicle</translation>
        </message>
        <message>
            <source>TK_Person</source>
            <translation>Person</translation>
        </message>
        <message>
            <source>TK_Car</source>
            <translation>Vehicle</translation>
        </message>
        <message>
            <source>TK_MinSizeBigMaxSize</source>
            <translation>The minimum size is larger than the maximum size</translation>
        </message>
        <message>
            <source>TK_MinPersonBigMaxPerson</source>
            <translation>The minimum people count is larger than the maximum</translation>
        </message>
        <message>
            <source>TK_Reverse</source>
            <translation>Reverse</translation>
        </message>
        <message>
            <source>TK_Forward</source>
            <translation>Forward</translation>
        </message>
        <message>
            <source>TK_Bidirectional</source>
            <translation>Both ways</translation>
        </message>
    </context>
    <context>
        <name>FormLegacyWidget</name>
        <message>
            <source>TK_LegacyTime</source>
            <translation>Object left time (s)</translation>
        </message>
    </context>
    <context>
        <name>FormLotierWidget</name>
        <message>
            <source>TK_WanderingTime</source>
            <translation>Loitering time (s)</translation>
        </message>
    </context>
    <context>
        <name>FormRemovalWidget</name>
        <message>
            <source>TK_RemoveTime</source>
            <translation>Object removed time (s)</translation>
        </message>
    </context>
    <context>
        <name>IntelligentAnalysis</name>
        <message>
            <source>TK_Intrusion</source>
            <translation>Intrusion</translation>
        </message>
        <message>
            <source>TK_Cordon</source>
            <translation>Tripwire</translation>
        </message>
        <message>
            <source>TK_DualCordon</source>
            <translation>Double tripwire</translation>
        </message>
        <message>
            <source>TK_Wandering</source>
            <translation>Loitering</translation>
        </message>
        <message>
            <source>TK_PeoplesLinger</source>
            <translation>People lingering</translation>
        </message>
        <message>
            <source>TK_Legacy</source>
            <translation>Object left</translation>
        </message>
        <message>
            <source>TK_Removal</source>
            <translation>Object removed</translation>
        </message>
        <message>
            <source>TK_SignalAbnormality</source>
            <translation>Signal abnormality</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Intelligent analysis</translation>
        </message>
        <message>
            <source>TK_Clear</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>TK_RegionListNull</source>
            <translation>The rule holds no region to write into</translation>
        </message>
        <message>
            <source>TK_UndefineAlarmRegion</source>
            <translation>Draw an alarm region first</translation>
        </message>
        <message>
            <source>TK_UndefineAlarmLine</source>
            <translation>Draw an alarm line first</translation>
        </message>
    </context>
    <context>
        <name>BasicChart</name>
        <message>
            <source>Month</source>
            <translation>Months</translation>
        </message>
        <message>
            <source>Day</source>
            <translation>Days</translation>
        </message>
        <message>
            <source>Hour</source>
            <translation>Hours</translation>
        </message>
        <message>
            <source>TK_sort</source>
            <translation>Sort</translation>
        </message>
        <message>
            <source>TK_AscMode</source>
            <translation>Ascending</translation>
        </message>
        <message>
            <source>TK_DescMode</source>
            <translation>Descending</translation>
        </message>
        <message>
            <source>TK_LowSum</source>
            <translation>Levels below</translation>
        </message>
        <message>
            <source>TK_AllSum</source>
            <translation>With all levels below</translation>
        </message>
        <message>
            <source>TK_OnlyCurrent</source>
            <translation>This level only</translation>
        </message>
        <message>
            <source>TK_Car</source>
            <translation>Vehicle</translation>
        </message>
        <message>
            <source>TK_Pedestrian</source>
            <translation>Pedestrian</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_TimeInterval(0-6 months)</source>
            <translation>The range is at most 6 months</translation>
        </message>
        <message>
            <source>TK_TimeInterval(0-7 days)</source>
            <translation>The range is at most 7 days</translation>
        </message>
        <message>
            <source>TK_TimeInterval(1 day)</source>
            <translation>The range is at most 1 day</translation>
        </message>
        <message>
            <source>TK_orgNotExist</source>
            <translation>No organization or group to show</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Could not get the figures: </translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_ExportSuccess</source>
            <translation>Exported</translation>
        </message>
        <message>
            <source>TK_ExportError</source>
            <translation>Could not write the file</translation>
        </message>
        <message>
            <source>TK_ByEtiology</source>
            <translation>By reason</translation>
        </message>
        <message>
            <source>TK_ByNumber</source>
            <translation>By number</translation>
        </message>
        <message>
            <source>IPC</source>
            <translation>IP cameras</translation>
        </message>
        <message>
            <source>NVR &amp; DVR</source>
            <translation>Recorders</translation>
        </message>
        <message>
            <source>Orgas</source>
            <translation>Organizations</translation>
        </message>
        <message>
            <source>TK_other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source> | %1% %2</source>
            <translation> | %1%, %2</translation>
        </message>
        <message>
            <source>Previous</source>
            <translation>Previous page</translation>
        </message>
        <message>
            <source>Next</source>
            <translation>Next page</translation>
        </message>
        <message>
            <source>TK_Million</source>
            <translation> million</translation>
        </message>
        <message>
            <source>TK_Count</source>
            <translation>Count</translation>
        </message>
        <message>
            <source>TK_Abnormal</source>
            <translation>Abnormal</translation>
        </message>
        <message>
            <source>TK_Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>AlarmStatisticsOfOrgas</source>
            <translation>Alarms of the organizations</translation>
        </message>
        <message>
            <source>AlarmStatisticsOfDevices</source>
            <translation>Alarms of the devices</translation>
        </message>
        <message>
            <source>OnlineStatisticsOfOrgas</source>
            <translation>Online devices of the organizations</translation>
        </message>
        <message>
            <source>OnlineStatisticsOfDevices</source>
            <translation>Online times of the devices</translation>
        </message>
        <message>
            <source>TemperatureStatisticsOfGroups</source>
            <translation>Over-temperature readings of the groups</translation>
        </message>
        <message>
            <source>TemperatureStatisticsOfPersons</source>
            <translation>Over-temperature readings of the persons</translation>
        </message>
        <message>
            <source>TrafficsStatisticsOfDevices</source>
            <translation>Vehicles and pedestrians</translation>
        </message>
        <message>
            <source>AlarmStatisticsOfNum</source>
            <translation> alarm count</translation>
        </message>
        <message>
            <source>OnlineStatisticsOfNum</source>
            <translation> online count</translation>
        </message>
        <message>
            <source>TemperatureStatisticsOfNum</source>
            <translation> over-temperature count</translation>
        </message>
        <message>
            <source>TrafficsStatisticsOfNum</source>
            <translation> traffic count</translation>
        </message>
        <message>
            <source>AlarmStatisticsOfType</source>
            <translation> alarms by type</translation>
        </message>
        <message>
            <source>OnlineStatisticsOfType</source>
            <translation> online share</translation>
        </message>
        <message>
            <source>TemperatureStatisticsOfType</source>
            <translation> over-temperature by kind</translation>
        </message>
        <message>
            <source>TrafficsStatisticsOfType</source>
            <translation> traffic by attribute</translation>
        </message>
    </context>
    <context>
        <name>DataStaticsWidget</name>
        <message>
            <source>TK_Organization</source>
            <translation>Alarms by organization</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Alarms by device</translation>
        </message>
        <message>
            <source>TK_OrganizationOnline</source>
            <translation>Online by organization</translation>
        </message>
        <message>
            <source>TK_DeviceOnline</source>
            <translation>Online by device</translation>
        </message>
        <message>
            <source>TK_OverTemperature</source>
            <translation>Over-temperature by group</translation>
        </message>
        <message>
            <source>TK_Student</source>
            <translation>Over-temperature by person</translation>
        </message>
        <message>
            <source>TK_OrgaTrafficsStatistics</source>
            <translation>Traffic by organization</translation>
        </message>
        <message>
            <source>TK_DeviceTrafficsStatistics</source>
            <translation>Traffic by device</translation>
        </message>
    </context>
    <context>
        <name>StatisticalDataWidget</name>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_Today</source>
            <translation>Today</translation>
        </message>
        <message>
            <source>TK_Count</source>
            <translation>Count</translation>
        </message>
        <message>
            <source>TK_HourStatisticsResource</source>
            <translation>Snapshots of the last hours</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The platform did not answer in time</translation>
        </message>
        <message>
            <source>TK_Car</source>
            <translation>Vehicle</translation>
        </message>
        <message>
            <source>TK_PersonAndNonCar</source>
            <translation>Persons and non-motor vehicles</translation>
        </message>
    </context>
    <context>
        <name>AlarmSearchProcessDlg</name>
        <message>
            <source>TK_MisInformation</source>
            <translation>False alarm</translation>
        </message>
        <message>
            <source>TK_OverTmpe</source>
            <translation>Over temperature</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Alarm processing</translation>
        </message>
        <message>
            <source>TK_Process</source>
            <translation>Process</translation>
        </message>
        <message>
            <source>TK_ActualTemp</source>
            <translation>Actual temperature</translation>
        </message>
        <message>
            <source>TK_TempConfirm</source>
            <translation>Confirmation</translation>
        </message>
        <message>
            <source>TK_OverTempReason</source>
            <translation>Reason</translation>
        </message>
        <message>
            <source>TK_Rank</source>
            <translation>Rank</translation>
        </message>
        <message>
            <source>TK_Note</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_AlarmAlreadyProcessed</source>
            <translation>Alarms already processed are left out</translation>
        </message>
        <message>
            <source>TK_ActTempCanNotEmpty</source>
            <translation>Enter the actual temperature</translation>
        </message>
        <message>
            <source>TK_InvalidTempFormat</source>
            <translation>Invalid temperature</translation>
        </message>
        <message>
            <source>TK_ProcessFailed</source>
            <translation>Processing failed: </translation>
        </message>
    </context>
    <context>
        <name>AlarmSearchVideoSubWin</name>
        <message>
            <source>TK_WindowRatio</source>
            <translation>Picture ratio</translation>
        </message>
        <message>
            <source>TK_DefultRatio</source>
            <translation>Original ratio</translation>
        </message>
        <message>
            <source>TK_Strentch</source>
            <translation>Stretch</translation>
        </message>
        <message>
            <source>TK_HardwareAcceleration</source>
            <translation>Hardware acceleration</translation>
        </message>
        <message>
            <source>TK_NoRecord</source>
            <translation>No record</translation>
        </message>
    </context>
    <context>
        <name>AlarmSearchWidget</name>
        <message>
            <source>TK_AlarmSearch</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>TK_Server</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>TK_AlarmDevice</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>TK_AlarmChannel</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_AlarmTime</source>
            <translation>Alarm time</translation>
        </message>
        <message>
            <source>TK_AlarmType</source>
            <translation>Alarm type</translation>
        </message>
        <message>
            <source>TK_AlarmProcesser</source>
            <translation>Processed by</translation>
        </message>
        <message>
            <source>TK_AlarmState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_AlarmNote</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_ProcessAlarmFinised</source>
            <translation>Alarms processed</translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_SearchFailed</source>
            <translation>Search failed</translation>
        </message>
        <message>
            <source>TK_SeleteAlarmToProcess</source>
            <translation>Select the alarms to process</translation>
        </message>
        <message>
            <source>TK_DeviceNotExist</source>
            <translation>The device does not exist</translation>
        </message>
    </context>
    <context>
        <name>AllAlramWidget</name>
        <message>
            <source>TK_DeviceAlarm</source>
            <translation>Device alarm</translation>
        </message>
        <message>
            <source>TK_OverTemperature</source>
            <translation>Over-temperature alarms</translation>
        </message>
        <message>
            <source>TK_ComparisonAlarm</source>
            <translation>Comparison alarm</translation>
        </message>
        <message>
            <source>TK_ServerAlarm</source>
            <translation>Server alarm</translation>
        </message>
        <message>
            <source>TK_ChannelAlarm</source>
            <translation>Channel alarm</translation>
        </message>
        <message>
            <source>TK_LicensePlateAlarm</source>
            <translation>Licence plate alarm</translation>
        </message>
        <message>
            <source>TK_AlarmSearch</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>TK_AlarmType</source>
            <translation>Alarm type</translation>
        </message>
        <message>
            <source>TK_AlarmState</source>
            <translation>State</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_FaceLib</source>
            <translation>Face library</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_Process</source>
            <translation>Process</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Alarm search</translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_SubtypeEmpty</source>
            <translation>Choose at least one alarm subtype</translation>
        </message>
    </context>
    <context>
        <name>FormAlarmVideoWidget</name>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_Download</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>TK_Pause</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>TK_Play</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>TK_SlowPlay</source>
            <translation>Slower</translation>
        </message>
        <message>
            <source>TK_FastPlay</source>
            <translation>Faster</translation>
        </message>
        <message>
            <source>TK_ExitFullScreen</source>
            <translation>Exit full screen</translation>
        </message>
        <message>
            <source>TK_FullScreen</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>TK_StartDownLoadTip</source>
            <translation>Download started</translation>
        </message>
    </context>
    <context>
        <name>OSDParamWidget</name>
        <message>
            <source>TK_Black</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>TK_Red</source>
            <translation>Red</translation>
        </message>
        <message>
            <source>TK_DarkOrange</source>
            <translation>Dark orange</translation>
        </message>
        <message>
            <source>TK_Yellow</source>
            <translation>Yellow</translation>
        </message>
        <message>
            <source>TK_Green</source>
            <translation>Green</translation>
        </message>
        <message>
            <source>TK_Cyan</source>
            <translation>Cyan</translation>
        </message>
        <message>
            <source>TK_Bule</source>
            <translation>Blue</translation>
        </message>
        <message>
            <source>TK_Purple</source>
            <translation>Purple</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_DevName</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>TK_Custom</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>TK_AlignmentScheme</source>
            <translation>Alignment</translation>
        </message>
        <message>
            <source>TK_TimeFormat</source>
            <translation>Time format</translation>
        </message>
        <message>
            <source>TK_Characters</source>
            <translation>Characters</translation>
        </message>
        <message>
            <source>TK_BrigthBackCharacters</source>
            <translation>Bright-back characters</translation>
        </message>
        <message>
            <source>TK_Small</source>
            <translation>Small</translation>
        </message>
        <message>
            <source>TK_Mid</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_Big</source>
            <translation>Large</translation>
        </message>
        <message>
            <source>TK_Lucency</source>
            <translation>Transparent</translation>
        </message>
        <message>
            <source>TK_Translucency</source>
            <translation>Translucent</translation>
        </message>
        <message>
            <source>TK_SubTranslucency</source>
            <translation>Semi-opaque</translation>
        </message>
        <message>
            <source>TK_Opaque</source>
            <translation>Opaque</translation>
        </message>
        <message>
            <source>TK_TitleNotBeEmpty</source>
            <translation>Enter a text first</translation>
        </message>
    </context>
    <context>
        <name>VideoCodeInfoWidget</name>
        <message>
            <source>TK_VideoEncodeType</source>
            <translation>Video encoding</translation>
        </message>
        <message>
            <source>TK_VideoEncodeLevel</source>
            <translation>Encoding level</translation>
        </message>
        <message>
            <source>TK_AudioEncodeType</source>
            <translation>Audio encoding</translation>
        </message>
        <message>
            <source>TK_Resolution</source>
            <translation>Resolution</translation>
        </message>
        <message>
            <source>TK_FrameRate</source>
            <translation>Frame rate</translation>
        </message>
        <message>
            <source>TK_IFrameInterval</source>
            <translation>I-frame interval</translation>
        </message>
        <message>
            <source>TK_BitRateType</source>
            <translation>Bit-rate type</translation>
        </message>
        <message>
            <source>TK_BitRate</source>
            <translation>Bit rate (Kbps)</translation>
        </message>
        <message>
            <source>TK_Quality</source>
            <translation>Quality</translation>
        </message>
        <message>
            <source>TK_Low</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>TK_Mid</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_High</source>
            <translation>High</translation>
        </message>
        <message>
            <source>TK_No</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_BitRateEmpty</source>
            <translation>Enter a bit rate</translation>
        </message>
        <message>
            <source>TK_BitRateOutOfRange</source>
            <translation>The bit rate is outside the range; the nearest allowed value is now shown and Apply writes it</translation>
        </message>
    </context>
    <context>
        <name>AIPreview</name>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_PersonGroup</source>
            <translation>Comparisons</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_OverTemperature1</source>
            <translation> body temperature </translation>
        </message>
        <message>
            <source>TK_Degrees</source>
            <translation> degrees</translation>
        </message>
    </context>
    <context>
        <name>CompareWidgetItem</name>
        <message>
            <source>TK_unregistered</source>
            <translation>Unregistered</translation>
        </message>
    </context>
    <context>
        <name>EnterPerson</name>
        <message>
            <source>TK_addperson</source>
            <translation>Add Person</translation>
        </message>
        <message>
            <source>TK_masculine</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>TK_feminine</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>TK_IdCard</source>
            <translation>ID card</translation>
        </message>
        <message>
            <source>TK_passport</source>
            <translation>Passport</translation>
        </message>
        <message>
            <source>TK_military</source>
            <translation>Military ID</translation>
        </message>
        <message>
            <source>TK_other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>TK_Save&amp;New</source>
            <translation>Save &amp;&amp; New</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_gender</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>TK_birthday</source>
            <translation>Birthday</translation>
        </message>
        <message>
            <source>TK_CardId</source>
            <translation>Certificate No.</translation>
        </message>
        <message>
            <source>TK_cardtype</source>
            <translation>Certificate type</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_lib</source>
            <translation>Library</translation>
        </message>
        <message>
            <source>TK_census</source>
            <translation>Address</translation>
        </message>
        <message>
            <source>TK_pic</source>
            <translation>Picture</translation>
        </message>
        <message>
            <source>TK_personEdit</source>
            <translation>Edit Person</translation>
        </message>
        <message>
            <source>TK_DownloadFailed</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>TK_LoadFailed</source>
            <translation>The picture could not be loaded</translation>
        </message>
        <message>
            <source>TK_NameEmptyTip</source>
            <translation>Enter a name</translation>
        </message>
        <message>
            <source>TK_NumberEmpty</source>
            <translation>Enter the certificate number</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Open a picture</translation>
        </message>
        <message>
            <source>TK_TypeEmpty</source>
            <translation>Choose a person type</translation>
        </message>
        <message>
            <source>TK_PictrueEmpty</source>
            <translation>Choose a picture</translation>
        </message>
        <message>
            <source>TK_UploadFailed</source>
            <translation>Upload failed</translation>
        </message>
        <message>
            <source>TK_AddFailed</source>
            <translation>Adding failed: </translation>
        </message>
        <message>
            <source>TK_ModifyFailed</source>
            <translation>Modifying failed: </translation>
        </message>
        <message>
            <source>TK_Unknown</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>TK_ChooseAllowedLibrary</source>
            <translation>Choose a library you have the rights for</translation>
        </message>
    </context>
    <context>
        <name>Piclab</name>
        <message>
            <source>TK_SaveAs</source>
            <translation>Save As</translation>
        </message>
        <message>
            <source>Save File</source>
            <translation>Save the picture</translation>
        </message>
        <message>
            <source>TK_SavePictureFailed</source>
            <translation>Saving the picture failed</translation>
        </message>
    </context>
    <context>
        <name>PreviewSettings</name>
        <message>
            <source>TK_FullScreenMode</source>
            <translation>Full-screen mode</translation>
        </message>
        <message>
            <source>TK_CardSize</source>
            <translation>Card size</translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_Speech</source>
            <translation>Speech</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_FullSrceenCard</source>
            <translation>Cards</translation>
        </message>
        <message>
            <source>TK_FullSrceenListCard</source>
            <translation>List</translation>
        </message>
        <message>
            <source>TK_Medium</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_Small</source>
            <translation>Small</translation>
        </message>
        <message>
            <source>TK_Large</source>
            <translation>Large</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_SaveFail</source>
            <translation>Saving failed</translation>
        </message>
    </context>
    <context>
        <name>SnapWidget</name>
        <message>
            <source>TK_Snap</source>
            <translation>Snapshots</translation>
        </message>
        <message>
            <source>TK_StopRefresh</source>
            <translation>Stop refreshing</translation>
        </message>
    </context>
    <context>
        <name>TempLibFilterDlg</name>
        <message>
            <source>TK_DevName</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Occurs</source>
            <translation>Occurrences</translation>
        </message>
        <message>
            <source>TK_MoreThan</source>
            <translation>at least</translation>
        </message>
        <message>
            <source>TK_CaptureTime</source>
            <translation>Capture time</translation>
        </message>
        <message>
            <source>TK_Default</source>
            <translation>Default</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Filter</translation>
        </message>
        <message>
            <source>TK_NoDevice</source>
            <translation>No camera</translation>
        </message>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_Custom</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>TK_StrCanNotEmpty</source>
            <translation>Cannot be empty</translation>
        </message>
        <message>
            <source>TK_FormatError</source>
            <translation>Wrong format</translation>
        </message>
    </context>
    <context>
        <name>AddNewMapDialog</name>
        <message>
            <source>TK_AddMap</source>
            <translation>Add map</translation>
        </message>
        <message>
            <source>TK_MapName</source>
            <translation>Map name</translation>
        </message>
        <message>
            <source>TK_MapPath</source>
            <translation>Map picture</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_MapPathEmpty</source>
            <translation>Choose a map picture</translation>
        </message>
        <message>
            <source>TK_MapNameEmpty</source>
            <translation>The map name cannot be empty</translation>
        </message>
        <message>
            <source>TK_IllegalCharacters</source>
            <translation>The name contains illegal characters</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Choose the map picture</translation>
        </message>
    </context>
    <context>
        <name>MapGraphWidget</name>
        <message>
            <source>TK_AddMap</source>
            <translation>Add map</translation>
        </message>
        <message>
            <source>TK_DeleteMap</source>
            <translation>Delete map</translation>
        </message>
        <message>
            <source>TK_DeleteDev</source>
            <translation>Remove device</translation>
        </message>
        <message>
            <source>TK_Map</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>TK_MapDeleteConfim</source>
            <translation>Delete this map?</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Remove this device from the map?</translation>
        </message>
    </context>
    <context>
        <name>MapItemIpc</name>
        <message>
            <source>TK_CannotMoveIPC</source>
            <translation>Devices can be moved in edit mode only</translation>
        </message>
    </context>
    <context>
        <name>MapLiveVideoSubWin</name>
        <message>
            <source>TK_WindowRatio</source>
            <translation>Window ratio</translation>
        </message>
        <message>
            <source>TK_DefultRatio</source>
            <translation>Original ratio</translation>
        </message>
        <message>
            <source>TK_Strentch</source>
            <translation>Stretch</translation>
        </message>
        <message>
            <source>TK_Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>TK_CloseAll</source>
            <translation>Close all</translation>
        </message>
        <message>
            <source>TK_Restore</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>TK_HardwareAcceleration</source>
            <translation>Hardware acceleration</translation>
        </message>
    </context>
    <context>
        <name>MapTrackReplayDialog</name>
        <message>
            <source>TK_HaveNoMap</source>
            <translation>No map to show</translation>
        </message>
        <message>
            <source>TK_ImageLoadFaile</source>
            <translation>The picture could not be loaded</translation>
        </message>
        <message>
            <source>TK_SelectMoreIpc</source>
            <translation>A track needs at least two cameras</translation>
        </message>
        <message>
            <source>TK_TailAttached</source>
            <translation>End of the track</translation>
        </message>
        <message>
            <source>TK_HeadAttached</source>
            <translation>Start of the track</translation>
        </message>
    </context>
    <context>
        <name>MapTreeView</name>
        <message>
            <source>TK_AddMap</source>
            <translation>Add map</translation>
        </message>
        <message>
            <source>TK_DeleteMap</source>
            <translation>Delete map</translation>
        </message>
        <message>
            <source>TK_RenameMap</source>
            <translation>Rename map</translation>
        </message>
        <message>
            <source>TK_Map</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>TK_MapDeleteConfim</source>
            <translation>Delete this map?</translation>
        </message>
    </context>
    <context>
        <name>MapWidget</name>
        <message>
            <source>TK_Map</source>
            <translation>E-map</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Edit</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>TK_ExitEdit</source>
            <translation>Exit edit</translation>
        </message>
        <message>
            <source>TK_OneLayout</source>
            <translation>Map only</translation>
        </message>
        <message>
            <source>TK_FourLayout</source>
            <translation>Map and three windows</translation>
        </message>
        <message>
            <source>TK_SixLayout</source>
            <translation>Map and five windows</translation>
        </message>
        <message>
            <source>TK_ImageLoadFaile</source>
            <translation>The picture could not be loaded</translation>
        </message>
        <message>
            <source>TK_SubMapNotFound</source>
            <translation>The sub-map was not found</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_TooMuchSubMap</source>
            <translation>Maps can be nested at most five levels deep</translation>
        </message>
        <message>
            <source>TK_NoFreeMapCode</source>
            <translation>No free code for another map here</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_MapDeleteConfim</source>
            <translation>Delete this map?</translation>
        </message>
        <message>
            <source>TK_NoMapToDelete</source>
            <translation>There is no map to delete</translation>
        </message>
        <message>
            <source>TK_HaveSubMap</source>
            <translation>Delete the sub-maps first</translation>
        </message>
        <message>
            <source>TK_ImageDeleteFaile</source>
            <translation>The map could not be deleted</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_MapNameEmpty</source>
            <translation>The map name cannot be empty</translation>
        </message>
        <message>
            <source>TK_IllegalCharacters</source>
            <translation>The name contains illegal characters</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Modified</translation>
        </message>
    </context>
    <context>
        <name>ImportImage</name>
        <message>
            <source>TK_ImportImage</source>
            <translation>Import pictures</translation>
        </message>
        <message>
            <source>TK_Folder</source>
            <translation>Folder</translation>
        </message>
        <message>
            <source>TK_ImageNameTips</source>
            <translation>Picture names</translation>
        </message>
        <message>
            <source>TK_ImageNameFormat</source>
            <translation>name#gender#birthday#certificate number#library path#type (gender: 1 male, 2 female; birthday yyyy-MM-dd; library path from the top library, levels joined by &quot;-&quot;; type by its name)</translation>
        </message>
        <message>
            <source>TK_ExampleTips</source>
            <translation>Example</translation>
        </message>
        <message>
            <source>TK_ExampleFormat</source>
            <translation>Ann#2#1990-04-05#A1234#Face libraries-Staff#Employee.jpg</translation>
        </message>
        <message>
            <source>TK_ImageContains</source>
            <translation>Pictures in the folder:</translation>
        </message>
        <message>
            <source>TK_Import</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_ImportImageHelp</source>
            <translation>Each .bmp, .png or .jpg picture of the folder becomes one person; its file name gives the person's data.</translation>
        </message>
        <message>
            <source>TK_ImportImageHelp2</source>
            <translation>Larger pictures are shrunk in place, with the originals kept in the folder &quot;backup&quot;. Pictures whose names do not follow the rule are listed as failed in the result workbook.</translation>
        </message>
        <message>
            <source>Open Directory</source>
            <translation>Open folder</translation>
        </message>
        <message>
            <source>TK_PathEmpty</source>
            <translation>Choose a folder first</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save the import result</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>TK_ImportCompleted</source>
            <translation>Import finished</translation>
        </message>
    </context>
    <context>
        <name>TempLibBatchAdd</name>
        <message>
            <source>FormTempLibBatchAdd</source>
            <translation>Batch enrolment</translation>
        </message>
        <message>
            <source>TK_BatchEnroll</source>
            <translation>Batch enrolment</translation>
        </message>
        <message>
            <source>TK_StartNum</source>
            <translation>First number</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_PersonnelArchive</source>
            <translation>Library</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_SelectedNum</source>
            <translation>Selected</translation>
        </message>
        <message>
            <source>TK_StrCanNotEmpty</source>
            <translation>May not be empty</translation>
        </message>
        <message>
            <source>TK_OnlyInputNumber</source>
            <translation>Digits only (at most 9)</translation>
        </message>
        <message>
            <source>TK_UploadFailed</source>
            <translation>Upload failed</translation>
        </message>
    </context>
    <context>
        <name>TempLibMainWidget</name>
        <message>
            <source>TK_NoUse</source>
            <translation>Automatic adding off</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Occurs</source>
            <translation>Occurrences</translation>
        </message>
        <message>
            <source>TK_LastOccurTime</source>
            <translation>Last seen</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_TempLib</source>
            <translation>Temporary library</translation>
        </message>
        <message>
            <source>TK_Set</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>TK_BatchEnroll</source>
            <translation>Batch enrolment</translation>
        </message>
        <message>
            <source>TK_Filter</source>
            <translation>Filter</translation>
        </message>
        <message>
            <source>TK_Use</source>
            <translation>Automatic adding on</translation>
        </message>
        <message>
            <source>TK_GetPersonFailed :</source>
            <translation>Could not load the persons: </translation>
        </message>
        <message>
            <source>TK_downloadPicFailed</source>
            <translation>Picture download failed</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>TK_Total:</source>
            <translation>Total:</translation>
        </message>
        <message>
            <source>TK_Fail:</source>
            <translation>Failed:</translation>
        </message>
        <message>
            <source>TK_Sucess:</source>
            <translation>Succeeded:</translation>
        </message>
        <message>
            <source>TK_NoSelectItem</source>
            <translation>Nothing is selected</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_FilterFinished</source>
            <translation>Filter applied</translation>
        </message>
    </context>
    <context>
        <name>TempLibSetDialog</name>
        <message>
            <source>FormTempGroupSet</source>
            <translation>Temporary library settings</translation>
        </message>
        <message>
            <source>TK_Title</source>
            <translation>Temporary library settings</translation>
        </message>
        <message>
            <source>TK_SaveTime</source>
            <translation>Keep strangers for</translation>
        </message>
        <message>
            <source>TK_ShowPhoto</source>
            <translation>Photo</translation>
        </message>
        <message>
            <source>TK_NameRule</source>
            <translation>Name rule</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Ok</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_OneDay</source>
            <translation>One day</translation>
        </message>
        <message>
            <source>TK_OneWeek</source>
            <translation>One week</translation>
        </message>
        <message>
            <source>TK_OneMonth</source>
            <translation>One month</translation>
        </message>
        <message>
            <source>TK_FirstSnapPic</source>
            <translation>First snapshot</translation>
        </message>
        <message>
            <source>TK_NewSnapPic</source>
            <translation>Newest snapshot</translation>
        </message>
        <message>
            <source>TK_FirstSnapTime</source>
            <translation>first snapshot time</translation>
        </message>
        <message>
            <source>TK_Example</source>
            <translation>Example</translation>
        </message>
    </context>
    <context>
        <name>AICompareSearchWidget</name>
        <message>
            <source>TK_SearchByLib</source>
            <translation>By library</translation>
        </message>
        <message>
            <source>TK_SearchByDev</source>
            <translation>By device</translation>
        </message>
        <message>
            <source>TK_SearchType</source>
            <translation>Search by</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_OverTemperature</source>
            <translation>Over-temperature alarms</translation>
        </message>
    </context>
    <context>
        <name>CompareAlarm</name>
        <message>
            <source>Form</source>
            <translation>Alarm processing</translation>
        </message>
    </context>
    <context>
        <name>AddOverTmpReason</name>
        <message>
            <source>TK_AddFailed</source>
            <translation>Add failed</translation>
        </message>
        <message>
            <source>TK_OverReasonTypeUsing</source>
            <translation>The reason is in use by processed alarms</translation>
        </message>
    </context>
    <context>
        <name>InfraredThermalConfigWidget</name>
        <message>
            <source>TK_NothingChanged</source>
            <translation>Nothing was changed, so nothing was saved.</translation>
        </message>
        <message>
            <source>TK_ThermalParamConfig</source>
            <translation>Thermometry parameters</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>No answer in time</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Saved</translation>
        </message>
        <message>
            <source>TK_ThermalAreaConfig</source>
            <translation>Measuring areas</translation>
        </message>
        <message>
            <source>TK_NoteDrawTempArea</source>
            <translation>Draw the selected area on the preview first</translation>
        </message>
        <message>
            <source>TK_InvalidInfoTip</source>
            <translation>The warning value must be below the alarm value</translation>
        </message>
        <message>
            <source>TK_InvalidEmissionRate</source>
            <translation>The emissivity must be between 0.10 and 0.99</translation>
        </message>
        <message>
            <source>TK_AreaTypeErrorTips</source>
            <translation>The points of an area do not fit its type</translation>
        </message>
    </context>
    <context>
        <name>OverTemperatureAlarm</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_Snap</source>
            <translation>Snapshot</translation>
        </message>
        <message>
            <source>TK_Picture</source>
            <translation>Picture</translation>
        </message>
        <message>
            <source>TK_Information</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>TK_Temperature</source>
            <translation>Temperature</translation>
        </message>
        <message>
            <source>TK_CaptureTime</source>
            <translation>Capture time</translation>
        </message>
        <message>
            <source>TK_Status</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>TK_Executant</source>
            <translation>Executant</translation>
        </message>
        <message>
            <source>TK_E-time</source>
            <translation>Processing time</translation>
        </message>
        <message>
            <source>TK_Results</source>
            <translation>Results</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Query failed: </translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>&lt;font color="red" size= "5"&gt; %1&lt;/font&gt;</source>
            <translation>&lt;font color="red" size="5"&gt; %1&lt;/font&gt;</translation>
        </message>
        <message>
            <source>TK_MeasuredTemperature: </source>
            <translation>Measured temperature: </translation>
        </message>
        <message>
            <source>TK_AlarmConfirm: </source>
            <translation>Confirmation: </translation>
        </message>
        <message>
            <source>TK_MisInformation</source>
            <translation>False alarm</translation>
        </message>
        <message>
            <source>TK_OverTmpe</source>
            <translation>Over temperature</translation>
        </message>
        <message>
            <source>TK_AlarmReason: </source>
            <translation>Reason: </translation>
        </message>
        <message>
            <source>TK_UnknowType</source>
            <translation>Unknown operation</translation>
        </message>
        <message>
            <source>TK_SeleteAlarmToProcess</source>
            <translation>Select the alarms to process</translation>
        </message>
        <message>
            <source>TK_ProcessAlarmFinised</source>
            <translation>Alarm processed</translation>
        </message>
    </context>
    <context>
        <name>ThermalParameterWidget</name>
        <message>
            <source>TK_OpenThermometry</source>
            <translation>Thermometry on</translation>
        </message>
        <message>
            <source>TK_AmbientTemperature</source>
            <translation>Ambient temperature</translation>
        </message>
        <message>
            <source>TK_ConrrectionFactor</source>
            <translation>Correction factor</translation>
        </message>
        <message>
            <source>TK_DisplayAlarm</source>
            <translation>Display alarms</translation>
        </message>
        <message>
            <source>TK_IntraTemperature</source>
            <translation>Internal temperature</translation>
        </message>
        <message>
            <source>TK_TemperatureUint</source>
            <translation>Temperature unit</translation>
        </message>
        <message>
            <source>TK_TemperatureDisplayMode</source>
            <translation>Display position</translation>
        </message>
        <message>
            <source>TK_RegionAlarmInterval</source>
            <translation>Region alarm interval (s)</translation>
        </message>
        <message>
            <source>TK_TemperatureMeasure</source>
            <translation>Temperatures shown</translation>
        </message>
        <message>
            <source>TK_MeasureMode</source>
            <translation>Measure mode</translation>
        </message>
        <message>
            <source>TK_Centigrade</source>
            <translation>Celsius</translation>
        </message>
        <message>
            <source>TK_Fahrenheit</source>
            <translation>Fahrenheit</translation>
        </message>
        <message>
            <source>TK_HiddenAreaAndTemp</source>
            <translation>Hide areas and temperatures</translation>
        </message>
        <message>
            <source>TK_LowLeft</source>
            <translation>Lower left</translation>
        </message>
        <message>
            <source>TK_LowRight</source>
            <translation>Lower right</translation>
        </message>
        <message>
            <source>TK_UpperRight</source>
            <translation>Upper right</translation>
        </message>
        <message>
            <source>TK_DisplayAreaOnly</source>
            <translation>Areas only</translation>
        </message>
        <message>
            <source>TK_HighestTemp</source>
            <translation>Highest</translation>
        </message>
        <message>
            <source>TK_LowestTemp</source>
            <translation>Lowest</translation>
        </message>
        <message>
            <source>TK_AverageTemp</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>TK_General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>TK_PresetTemp</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>TK_FaceTemp</source>
            <translation>Face</translation>
        </message>
        <message>
            <source>TK_Empty</source>
            <translation>Must not be empty</translation>
        </message>
    </context>
    <context>
        <name>AIPersonManage</name>
        <message>
            <source>TK_MayNotListLibrary</source>
            <translation>You may not view this library's persons: your rights on it do not include viewing.</translation>
        </message>
        <message>
            <source>TK_AI_PersonManage</source>
            <translation>Face and plate libraries</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Gender</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>TK_Birthday</source>
            <translation>Birthday</translation>
        </message>
        <message>
            <source>TK_IDcard</source>
            <translation>ID card number</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_FaceLib</source>
            <translation>Face library</translation>
        </message>
        <message>
            <source>TK_Remark</source>
            <translation>Remark</translation>
        </message>
        <message>
            <source>TK_Operator</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_ListMode</source>
            <translation>List mode</translation>
        </message>
        <message>
            <source>TK_CardMode</source>
            <translation>Card mode</translation>
        </message>
        <message>
            <source>TK_AddLib</source>
            <translation>Add library</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_Copy</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>TK_Import</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>TK_Filter</source>
            <translation>Filter</translation>
        </message>
        <message>
            <source>TK_facelib</source>
            <translation>Face libraries</translation>
        </message>
        <message>
            <source>TK_DeleteLib</source>
            <translation>Delete library</translation>
        </message>
        <message>
            <source>TK_EditLib</source>
            <translation>Edit library</translation>
        </message>
        <message>
            <source>TK_GetPersonFailed :</source>
            <translation>Loading the persons failed: </translation>
        </message>
        <message>
            <source>TK_masculine</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>TK_feminine</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>TK_downloadPicFailed</source>
            <translation>Downloading the picture failed</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added successfully</translation>
        </message>
        <message>
            <source>TK_ModifySuccess</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>TK_AIPersonEditFailed</source>
            <translation>The person cannot be edited: he is not on this page</translation>
        </message>
        <message>
            <source>TK_UnknowType</source>
            <translation>Unknown operation</translation>
        </message>
        <message>
            <source>TK_SenderInvalid</source>
            <translation>Invalid library</translation>
        </message>
        <message>
            <source>TK_SeletePersonfaceToDelete</source>
            <translation>Select a row to delete</translation>
        </message>
        <message>
            <source>TK_PersonDeleteConfim</source>
            <translation>Delete the chosen persons?</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_personDeleteFailed:</source>
            <translation>Deleting the persons failed: </translation>
        </message>
        <message>
            <source>TK_FilterFinished</source>
            <translation>Filter applied</translation>
        </message>
        <message>
            <source>TK_PersonGroupDeleteConfirm</source>
            <translation>Delete this library?</translation>
        </message>
        <message>
            <source>TK_GroupBusy</source>
            <translation>A comparison strategy uses this library</translation>
        </message>
        <message>
            <source>TK_PersonBusy</source>
            <translation>The library still holds persons</translation>
        </message>
        <message>
            <source>TK_DeleteFailed</source>
            <translation>Delete failed: </translation>
        </message>
        <message>
            <source>TK_Notleaf</source>
            <translation>The library has sub-libraries</translation>
        </message>
        <message>
            <source>TK_DeleteRootFail</source>
            <translation>The root library cannot be deleted</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_SaveFailed</source>
            <translation>Saving failed:</translation>
        </message>
        <message>
            <source>TK_ImportCompleted</source>
            <translation>Import finished, added</translation>
        </message>
        <message>
            <source>TK_Exportcompleted</source>
            <translation>Export completed</translation>
        </message>
    </context>
    <context>
        <name>AiStrategyConfig</name>
        <message>
            <source>TK_NothingChanged</source>
            <translation>Nothing was changed, so nothing was saved.</translation>
        </message>
        <message>
            <source>TK_PersonGroup</source>
            <translation>Comparisons</translation>
        </message>
        <message>
            <source>TK_LicensePlateComp</source>
            <translation>Plate comparison</translation>
        </message>
        <message>
            <source>TK_Temperature</source>
            <translation>Body temperature</translation>
        </message>
        <message>
            <source>TK_AlmEmail</source>
            <translation>Alarm e-mail</translation>
        </message>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>TK_LowerTempThreshold</source>
            <translation>Lower temperature threshold</translation>
        </message>
        <message>
            <source>TK_OverTempThreshold</source>
            <translation>Over-temperature threshold</translation>
        </message>
        <message>
            <source>TK_AlarmInterval</source>
            <translation>Alarm interval</translation>
        </message>
        <message>
            <source>TK_NormalTemperature</source>
            <translation>Normal temperature</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Ip</source>
            <translation>IP</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_PersonnelArchive</source>
            <translation>Person groups</translation>
        </message>
        <message>
            <source>TK_Similarity</source>
            <translation>Similarity</translation>
        </message>
        <message>
            <source>TK_EnableStatus</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_TmpRange</source>
            <translation>Temperature range </translation>
        </message>
        <message>
            <source>TK_Error</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Updated successfully</translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_StrategyEnabled</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_StrategyDisabled</source>
            <translation>Disabled</translation>
        </message>
        <message>
            <source>TK_NewFaceStrategy</source>
            <translation>New face strategy</translation>
        </message>
        <message>
            <source>TK_EditFaceStrategy</source>
            <translation>Edit face strategy</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete it?</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added successfully</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_SeleteDeviceToDelete</source>
            <translation>Check the devices to delete</translation>
        </message>
    </context>
    <context>
        <name>IntelligentPreview</name>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_Face</source>
            <translation>Faces</translation>
        </message>
        <message>
            <source>TK_StatisticsResource</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>TK_StopRefresh</source>
            <translation>Stop refreshing</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_SaveFail</source>
            <translation>The settings apply now but could not be saved</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
    </context>
    <context>
        <name>IntelligentSnapConfigWidget</name>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Cameras</translation>
        </message>
        <message>
            <source>TK_SnapType</source>
            <translation>Snapshot kind</translation>
        </message>
        <message>
            <source>TK_Car</source>
            <translation>Vehicles</translation>
        </message>
        <message>
            <source>TK_PersonAndNonCar</source>
            <translation>Persons and non-motor vehicles</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>IntelligentSnapWidget</name>
        <message>
            <source>TK_RealTimeSnap</source>
            <translation>Real-time snapshots</translation>
        </message>
        <message>
            <source>TK_Filter</source>
            <translation>Filter</translation>
        </message>
    </context>
    <context>
        <name>PersonCarSearchWidget</name>
        <message>
            <source>TK_ALL</source>
            <translation>All</translation>
        </message>
        <message>
            <source>TK_Optional</source>
            <translation>Optional</translation>
        </message>
        <message>
            <source>TK_StopSearch</source>
            <translation>Stop search</translation>
        </message>
        <message>
            <source>TK_Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_NoDeviceSelected</source>
            <translation>No camera selected</translation>
        </message>
        <message>
            <source>TK_NoYXAConfig</source>
            <translation>The selected cameras have no analysis server</translation>
        </message>
        <message>
            <source>TK_TimeOut</source>
            <translation>Timed out</translation>
        </message>
        <message>
            <source>TK_OnlyOneServerSearched</source>
            <translation>The cameras belong to several analysis servers; only one server's cameras are searched</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Query failed: </translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_Timeout</source>
            <translation>Search timed out</translation>
        </message>
    </context>
    <context>
        <name>AttendanceCard</name>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
    </context>
    <context>
        <name>AttendanceManage</name>
        <message>
            <source>TK_AttendanceRules</source>
            <translation>Attendance rules</translation>
        </message>
        <message>
            <source>TK_AttendanceLib</source>
            <translation>Attendance libraries</translation>
        </message>
        <message>
            <source>TK_AttendancePoint</source>
            <translation>Attendance points</translation>
        </message>
        <message>
            <source>TK_AttendanceVideo</source>
            <translation>Live attendance</translation>
        </message>
        <message>
            <source>TK_AttendanceData</source>
            <translation>Attendance data</translation>
        </message>
        <message>
            <source>TK_AttendanceManager</source>
            <translation>Attendance management</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The request timed out</translation>
        </message>
    </context>
    <context>
        <name>AttendancePreviewSettings</name>
        <message>
            <source>TK_CardSize</source>
            <translation>Card size</translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_AttendanceLibrary</source>
            <translation>Library persons</translation>
        </message>
        <message>
            <source>TK_Period</source>
            <translation>Period</translation>
        </message>
        <message>
            <source>TK_AttendanceTime</source>
            <translation>Attendance time</translation>
        </message>
        <message>
            <source>TK_AllDay</source>
            <translation>All day</translation>
        </message>
        <message>
            <source>TK_No</source>
            <translation>None</translation>
        </message>
        <message>
            <source>TK_SignIn</source>
            <translation>Sign-in</translation>
        </message>
        <message>
            <source>TK_SignOut</source>
            <translation>Sign-out</translation>
        </message>
        <message>
            <source>TK_Other</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Dwell (s)</translation>
        </message>
        <message>
            <source>TK_Voice</source>
            <translation>Voice</translation>
        </message>
        <message>
            <source>TK_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_Medium</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>TK_Small</source>
            <translation>Small</translation>
        </message>
        <message>
            <source>TK_Large</source>
            <translation>Large</translation>
        </message>
        <message>
            <source>TK_SaveFail</source>
            <translation>Saving failed</translation>
        </message>
        <message>
            <source>TK_SaveSuccess</source>
            <translation>Saved</translation>
        </message>
    </context>
    <context>
        <name>AttendanceRulesSetting</name>
        <message>
            <source>TK_NothingChanged</source>
            <translation>Nothing was changed, so nothing was saved.</translation>
        </message>
        <message>
            <source>TK_Minute</source>
            <translation> min</translation>
        </message>
        <message>
            <source>TK_Monday</source>
            <translation>Mon</translation>
        </message>
        <message>
            <source>TK_Tuesday</source>
            <translation>Tue</translation>
        </message>
        <message>
            <source>TK_Wednesday</source>
            <translation>Wed</translation>
        </message>
        <message>
            <source>TK_Thursday</source>
            <translation>Thu</translation>
        </message>
        <message>
            <source>TK_Friday</source>
            <translation>Fri</translation>
        </message>
        <message>
            <source>TK_Saturday</source>
            <translation>Sat</translation>
        </message>
        <message>
            <source>TK_Sunday</source>
            <translation>Sun</translation>
        </message>
        <message>
            <source>TK_WorkSchedule</source>
            <translation>Work schedule</translation>
        </message>
        <message>
            <source>Tk_CommutingTime</source>
            <translation>Commuting time</translation>
        </message>
        <message>
            <source>TK_WorkOnTime</source>
            <translation>Work on</translation>
        </message>
        <message>
            <source>TK_WorkOffTime</source>
            <translation>Work off</translation>
        </message>
        <message>
            <source>TK_WorkingDay</source>
            <translation>Working days</translation>
        </message>
        <message>
            <source>TK_AttendanceTime</source>
            <translation>Attendance time</translation>
        </message>
        <message>
            <source>TK_CheckInTime</source>
            <translation>Clock-in</translation>
        </message>
        <message>
            <source>TK_WorkOnTimeBefore</source>
            <translation>Before work on</translation>
        </message>
        <message>
            <source>TK_Till</source>
            <translation>to</translation>
        </message>
        <message>
            <source>TK_WorkOnTimeAfter</source>
            <translation>after work on</translation>
        </message>
        <message>
            <source>TK_CheckOutTime</source>
            <translation>Clock-out</translation>
        </message>
        <message>
            <source>TK_WorkOffTimeBefore</source>
            <translation>Before work off</translation>
        </message>
        <message>
            <source>TK_WorkOffTimeAfter</source>
            <translation>after work off</translation>
        </message>
        <message>
            <source>TK_Absenteeism</source>
            <translation>Absenteeism</translation>
        </message>
        <message>
            <source>TK_WorkOnWithoutCheckIn</source>
            <translation>No clock-in at work on counts as absence</translation>
        </message>
        <message>
            <source>TK_WorkOffWithoutCheckOut</source>
            <translation>No clock-out at work off counts as absence</translation>
        </message>
        <message>
            <source>TK_WorkOffTimeGreaterWorkOnTime</source>
            <translation>The work-off time must not be before the work-on time</translation>
        </message>
        <message>
            <source>TK_Empty</source>
            <translation>Must not be empty</translation>
        </message>
        <message>
            <source>TK_AttendanceTimeConflict</source>
            <translation>The clock-in and clock-out windows overlap</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Updated successfully</translation>
        </message>
        <message>
            <source>TK_Fail</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>TK_AttendanceHelp</source>
            <translation>A clock-in is accepted from the "before" minutes ahead of work on until the "after" minutes past it; a clock-out likewise around work off.</translation>
        </message>
        <message>
            <source>TK_AttendanceHelp2</source>
            <translation>The clock-in and clock-out windows may not overlap, and neither may pass midnight.</translation>
        </message>
        <message>
            <source>TK_Save</source>
            <translation>Save</translation>
        </message>
    </context>
    <context>
        <name>AttendanceVideo</name>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_Stranger</source>
            <translation>Stranger</translation>
        </message>
        <message>
            <source>TK_AttendanceSuccess</source>
            <translation>Clocked in</translation>
        </message>
        <message>
            <source>TK_Hello</source>
            <translation>Hello</translation>
        </message>
        <message>
            <source>TK_Welcome</source>
            <translation>Welcome</translation>
        </message>
    </context>
    <context>
        <name>AddLicensePlateComp</name>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_LicensePlateComp</source>
            <translation>Plate comparison</translation>
        </message>
        <message>
            <source>TK_Confirm</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>TK_Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>TK_NoPutInStorage</source>
            <translation>Not in library</translation>
        </message>
        <message>
            <source>TK_PutInStorage</source>
            <translation>Library strategy </translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>(plate strategy set)</translation>
        </message>
        <message>
            <source>TK_NoDevicesToSet</source>
            <translation>No device to set</translation>
        </message>
        <message>
            <source>TK_NoConfigurableCamera</source>
            <translation>No camera left to configure</translation>
        </message>
        <message>
            <source>TK_SDKTimeout</source>
            <translation>The request timed out</translation>
        </message>
        <message>
            <source>TK_StrategyTooMore</source>
            <translation>At most four strategies</translation>
        </message>
        <message>
            <source>TK_UnloadedPolicyNoDeleted</source>
            <translation>The not-in-library strategy cannot be deleted</translation>
        </message>
        <message>
            <source>TK_TwoStrategyAtLeast</source>
            <translation>At least two strategies are needed</translation>
        </message>
        <message>
            <source>TK_EditFaceStrategy</source>
            <translation>Edit face strategy</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete it?</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_InvalidTime</source>
            <translation>Duration must be 1-999999</translation>
        </message>
        <message>
            <source>TK_NoPlateGroupSelect</source>
            <translation>Choose at least one plate library</translation>
        </message>
        <message>
            <source>TK_AddStrategyFail</source>
            <translation>No strategy was added</translation>
        </message>
        <message>
            <source>TK_AddStrategyPartFail</source>
            <translation>Some strategies were not stored</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateComparison</name>
        <message>
            <source>TK_Add</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>TK_Delete</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Ip</source>
            <translation>IP</translation>
        </message>
        <message>
            <source>TK_Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate libraries</translation>
        </message>
        <message>
            <source>TK_EnableStatus</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_SearchFinised</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_StrategyEnabled</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>TK_StrategyDisabled</source>
            <translation>Disabled</translation>
        </message>
        <message>
            <source>TK_NewLicensePlateCompStrategy</source>
            <translation>New plate comparison strategy</translation>
        </message>
        <message>
            <source>TK_EditLicensePlateCompStrategy</source>
            <translation>Edit plate comparison strategy</translation>
        </message>
        <message>
            <source>TK_PersonGroup</source>
            <translation>Comparisons</translation>
        </message>
        <message>
            <source>TK_DevDeleteConfim</source>
            <translation>Delete it?</translation>
        </message>
        <message>
            <source>TK_UpdateSuccess</source>
            <translation>Updated successfully</translation>
        </message>
        <message>
            <source>TK_AddSuccess</source>
            <translation>Added successfully</translation>
        </message>
        <message>
            <source>TK_DeleteSuccess</source>
            <translation>Deleted</translation>
        </message>
        <message>
            <source>TK_OrgaDeleteFailed</source>
            <translation>Delete failed</translation>
        </message>
        <message>
            <source>TK_SeleteDeviceToDelete</source>
            <translation>Check the devices to delete</translation>
        </message>
        <message>
            <source>TK_LicensePlateComp</source>
            <translation>Plate comparison</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateInfoDlg</name>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate libraries</translation>
        </message>
        <message>
            <source>TK_RightClickMultiple</source>
            <translation>Right-click to select several</translation>
        </message>
        <message>
            <source>TK_LinkageScheme</source>
            <translation>Linkage</translation>
        </message>
        <message>
            <source>TK_ShowCompareResult</source>
            <translation>Show result</translation>
        </message>
        <message>
            <source>TK_NoPutInLibAlm</source>
            <translation>Alarm on plates in no library</translation>
        </message>
        <message>
            <source>TK_ExpiredLicensePlateAlarm</source>
            <translation>Expired plate alarm</translation>
        </message>
        <message>
            <source>TK_PutInStorageAlarm</source>
            <translation>Plate in library alarm</translation>
        </message>
        <message>
            <source>TK_SendMail</source>
            <translation>Send mail</translation>
        </message>
        <message>
            <source>TK_IOOutput</source>
            <translation>Alarm output</translation>
        </message>
        <message>
            <source>TK_Duration</source>
            <translation>Duration</translation>
        </message>
        <message>
            <source>TK_Millisecond</source>
            <translation>ms</translation>
        </message>
        <message>
            <source>TK_InvalidTime</source>
            <translation>Duration must be 1-999999</translation>
        </message>
        <message>
            <source>TK_DefenceTime</source>
            <translation>Arming time</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateAlmRetrieval</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateImage</source>
            <translation>Plate picture</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_Status</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>TK_Executant</source>
            <translation>Processed by</translation>
        </message>
        <message>
            <source>TK_E-time</source>
            <translation>Processed at</translation>
        </message>
        <message>
            <source>TK_Results</source>
            <translation>Rank</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_GetFailed</source>
            <translation>Loading failed</translation>
        </message>
        <message>
            <source>TK_NoRecords</source>
            <translation>No records</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_NoEnterLib</source>
            <translation>Not in a library</translation>
        </message>
        <message>
            <source>TK_SeleteAlarmToProcess</source>
            <translation>Select the alarms to process</translation>
        </message>
        <message>
            <source>TK_ProcessAlarmFinised</source>
            <translation>Alarm processed</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateDetails</name>
        <message>
            <source>TK_AssociatedLicensePlate</source>
            <translation>Recognised plate</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_NoEnterLib</source>
            <translation>Not in a library</translation>
        </message>
    </context>
    <context>
        <name>LicensePlateRecognition</name>
        <message>
            <source>TK_Id</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>TK_VideoCamera</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_LicensePlate</source>
            <translation>Plate number</translation>
        </message>
        <message>
            <source>TK_LicensePlateImage</source>
            <translation>Plate picture</translation>
        </message>
        <message>
            <source>TK_LicensePlateLib</source>
            <translation>Plate library</translation>
        </message>
        <message>
            <source>TK_ValidTime</source>
            <translation>Validity</translation>
        </message>
        <message>
            <source>TK_Operation</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>TK_Device</source>
            <translation>Devices</translation>
        </message>
        <message>
            <source>TK_ConnectYXAFaile! </source>
            <translation>Cannot connect to the analysis server: check under Servers that it is online and that the camera is assigned to one. Server: </translation>
        </message>
        <message>
            <source>TK_NoEnterLib</source>
            <translation>Not in a library</translation>
        </message>
        <message>
            <source>TK_AddLicensePlateInfo</source>
            <translation>Add plate</translation>
        </message>
        <message>
            <source>TK_SeeLicensePlateInfo</source>
            <translation>Plate records</translation>
        </message>
    </context>
    <context>
        <name>AttendanceSearch</name>
        <message>
            <source>TK_Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>TK_Absenteeism</source>
            <translation>Absenteeism</translation>
        </message>
        <message>
            <source>TK_Late</source>
            <translation>Late</translation>
        </message>
        <message>
            <source>TK_LeaveEarly</source>
            <translation>Leave early</translation>
        </message>
        <message>
            <source>TK_LateAndLeaveEarly</source>
            <translation>Late and leave early</translation>
        </message>
        <message>
            <source>TK_Number</source>
            <translation>Number</translation>
        </message>
        <message>
            <source>TK_Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>TK_Department</source>
            <translation>Department</translation>
        </message>
        <message>
            <source>TK_Should</source>
            <translation>Should attend</translation>
        </message>
        <message>
            <source>TK_Real</source>
            <translation>Attended</translation>
        </message>
        <message>
            <source>TK_Date</source>
            <translation>Date</translation>
        </message>
        <message>
            <source>TK_FristTime</source>
            <translation>First clock</translation>
        </message>
        <message>
            <source>TK_LastTime</source>
            <translation>Last clock</translation>
        </message>
        <message>
            <source>TK_AttendanceStatus</source>
            <translation>Attendance status</translation>
        </message>
        <message>
            <source>TK_Week</source>
            <translation>This week</translation>
        </message>
        <message>
            <source>TK_Month</source>
            <translation>This month</translation>
        </message>
        <message>
            <source>TK_Custom</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>TK_AttendanceStatistics</source>
            <translation>Attendance statistics</translation>
        </message>
        <message>
            <source>TK_AttendanceDetails</source>
            <translation>Attendance details</translation>
        </message>
        <message>
            <source>TK_Samplepicture</source>
            <translation>Persons</translation>
        </message>
        <message>
            <source>TK_Time</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>TK_CustomTime</source>
            <translation>Custom time</translation>
        </message>
        <message>
            <source>TK_QueryType</source>
            <translation>Query type</translation>
        </message>
        <message>
            <source>TK_Reset</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>TK_search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>TK_Export</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>TK_AttendanceSearch</source>
            <translation>Attendance search</translation>
        </message>
        <message>
            <source>TK_TimeInvalid</source>
            <translation>The begin is after the end</translation>
        </message>
        <message>
            <source>TK_GetFailed :</source>
            <translation>Query failed: </translation>
        </message>
        <message>
            <source>TK_SearchFinished</source>
            <translation>Search finished</translation>
        </message>
        <message>
            <source>TK_SaveExportResult</source>
            <translation>Save the export</translation>
        </message>
        <message>
            <source>TK_ExportFailed</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>TK_Exportcompleted</source>
            <translation>Export completed</translation>
        </message>
    </context>
    <context>
        <name>AdminTablePage</name>
        <message>
            <source>TK_ReasonFollows</source>
            <translation>: </translation>
        </message>
    </context>
</TS>
