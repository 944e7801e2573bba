; The installer of Orvane for 64-bit Windows: for the current user only, so it never asks for
; administrator rights. Built by scripts/windows-installer.sh from the files of the Windows zip:
;   makensis -DVERSION=<version> -DVERSION_NUMBERS=<a.b.c.d> -DPUBLISHER=<name>
;            -DSOURCE=<unpacked zip> -DICON=<.ico> -DOUTFILE=<setup.exe> Orvane.nsi
; It installs into %LOCALAPPDATA%\Programs\Orvane, adds a Start-menu entry and an entry in
; Settings > Apps, and, unless unticked, a scheduled task that refreshes the element sets every
; eight hours. Installing over an older version upgrades it in place; the uninstaller leaves the
; user's files and settings.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"
; The program's own registry key, named as the program names it.
!define VENDOR_KEY "Software\Brenmoor"
!define SETTINGS_KEY "${VENDOR_KEY}\Orvane"
; The task file's program path and working folder; Orvane-task.xml names the same ones.
!define DATA_FOLDER "$LOCALAPPDATA\Orvane"
!define TASK_NAME "Orvane"

Name "Orvane"
OutFile "${OUTFILE}"
; The scheduled task starts the program here, so this folder is not the user's choice.
InstallDir "$LOCALAPPDATA\Programs\Orvane"

VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "Orvane"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Orvane Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2024 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartOrvane
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Runs schtasks with the arguments given and leaves its exit code in $0 ("error" when it could not
; be started) and what it printed in $1.
!macro Schtasks ARGUMENTS
  nsExec::ExecToStack '"$SYSDIR\schtasks.exe" ${ARGUMENTS}'
  Pop $0
  Pop $1
!macroend

; A folder setting the program's window would fill with its own folder, which here is the
; installation folder that every upgrade and the uninstaller replace. Unless the user has chosen
; the folder or the sibling program offers one, the installed program keeps its files in the
; user's data folder, where its scheduled task runs.
!macro DefaultFolder VALUE SIBLING SIBLING_VALUE
  ClearErrors
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "${VALUE}"
  ${If} ${Errors}
    ReadRegStr $1 HKCU "${VENDOR_KEY}\${SIBLING}" "${SIBLING_VALUE}"
    ${If} $1 == ""
    ${OrIfNot} ${FileExists} "$1\*.*"
      WriteRegStr HKCU "${SETTINGS_KEY}" "${VALUE}" "${DATA_FOLDER}\"
    ${EndIf}
  ${EndIf}
!macroend

Section "Orvane" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${SOURCE}/Orvane.exe"
  File "${SOURCE}/curl.exe"
  File "${SOURCE}/README.txt"
  File "${SOURCE}/Orvane-task.xml"
  File /r "${SOURCE}/licences"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The Active List's cache is kept in the current folder: the Start-menu entry and the task
  ; share one.
  SetOutPath "${DATA_FOLDER}"
  CreateShortcut "$SMPROGRAMS\Orvane.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0
  !insertmacro DefaultFolder "SaveGroupPath" "Corvath" "TwoLineDataPath"
  !insertmacro DefaultFolder "HistoricPath" "Lunderby" "HistoricDataPath"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Without the task nothing refreshes the element sets, and nothing else would tell the user: a
; failure is shown with what schtasks said and how to register the task by hand (silently only as
; the exit code 2).
Section "Refresh the element sets every eight hours" SectionTask
  ; /F replaces the task of an older version.
  !insertmacro Schtasks '/Create /XML "$INSTDIR\Orvane-task.xml" /TN "${TASK_NAME}" /F'
  ${If} $0 != 0
    ; What schtasks says ends with a line break.
    ${If} $1 == ""
      StrCpy $1 "(nothing)$\r$\n"
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "The scheduled task that refreshes the element sets every eight hours could not be registered. schtasks (exit code $0) said:$\r$\n$\r$\n$1$\r$\nOrvane itself is installed. To register the task by hand, run in a command prompt:$\r$\n$\r$\nschtasks /Create /XML $\"$INSTDIR\Orvane-task.xml$\" /TN ${TASK_NAME}" /SD IDOK
    SetErrorLevel 2
  ${EndIf}
SectionEnd

; Remembers the choice, so that an upgrade offers it as it was; an unticked choice also removes
; the task an older installation made.
Section "-Remember the task choice"
  ${If} ${SectionIsSelected} ${SectionTask}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ScheduledRefresh" 1
  ${Else}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ScheduledRefresh" 0
    !insertmacro Schtasks '/Delete /TN "${TASK_NAME}" /F'
  ${EndIf}
SectionEnd

Function .onInit
  ; Ignores /D: the task file names this folder.
  StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Orvane"
  ClearErrors
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "ScheduledRefresh"
  ${IfNot} ${Errors}
  ${AndIf} $0 == 0
    !insertmacro UnselectSection ${SectionTask}
  ${EndIf}
FunctionEnd

Function StartOrvane
  SetOutPath "${DATA_FOLDER}"
  Exec '"$INSTDIR\Orvane.exe"'
FunctionEnd

; Removes the program, its Start-menu entry, its entry in Settings > Apps and its task. The
; user's files in the data folder or elsewhere and the settings in the registry stay.
Section "Uninstall"
  !insertmacro Schtasks '/Delete /TN "${TASK_NAME}" /F'
  Delete "$SMPROGRAMS\Orvane.lnk"
  Delete "$INSTDIR\Orvane.exe"
  Delete "$INSTDIR\curl.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Orvane-task.xml"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\Uninstall.exe"
  ; Stays when the user has put files of their own there.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
