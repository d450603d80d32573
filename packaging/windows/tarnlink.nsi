; SPDX-License-Identifier: Apache-2.0
; Installer of the Windows programs, made by scripts/build-windows.sh from the
; same folder as the zip:
;   makensis -DVERSION=<x.y.z.w> -DSTAGE=<folder> -DOUTFILE=<setup.exe> tarnlink.nsi
Unicode true
!include "MUI2.nsh"

Name "Tarnlink ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tarnlink"
InstallDirRegKey HKLM "Software\Tarnlink" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnlink"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Tarnlink"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Tarnlink"
  CreateShortcut "$SMPROGRAMS\Tarnlink\Tarnlink.lnk" "$INSTDIR\tarnlink.exe"
  CreateShortcut "$SMPROGRAMS\Tarnlink\Tarnlink demo (simulated chip).lnk" "$INSTDIR\tarnlink-demo.exe"
  CreateShortcut "$SMPROGRAMS\Tarnlink\Uninstall Tarnlink.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Tarnlink" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarnlink"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tarnlink developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnlink.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Tarnlink\*.lnk"
  RMDir "$SMPROGRAMS\Tarnlink"
  ; Only what the installer put there; the users' settings and job records
  ; live in their profiles and stay.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\README.md"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Tarnlink"
SectionEnd
