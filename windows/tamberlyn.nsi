; The Windows installer: the program folder under Program Files, a Start menu
; entry and an uninstaller. The uninstaller removes exactly what was
; installed; the user's settings (HKEY_CURRENT_USER\Software\VB and VBA
; Program Settings\Varnolt\Tamberlyn) are the user's and stay.
;
; Installing over an earlier version replaces it in place, in the folder it
; was installed to. Neither installing nor uninstalling goes ahead while a
; Tamberlyn.exe runs: the user is asked to close it; in silent mode (/S) the
; setup or uninstaller ends at once with exit code 32 (ERROR_SHARING_VIOLATION)
; and changes nothing. The uninstaller gives its exit code only when run in
; place: Uninstall.exe /S _?=<program folder>.
;
; makensis -DPROGRAM_FOLDER=<build folder> -DOUTFILE=<setup.exe> -DVERSION=7.00 -DICON=<icon.ico>
;          [-DSIGN_SCRIPT=<tools/sign-windows.sh>] tamberlyn.nsi
; With SIGN_SCRIPT, the uninstaller is handed to it as makensis writes it, so
; that it carries the publisher's signature too (the script signs only when a
; certificate is given).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; Themed pages, drawn sharp at every scale.
XPStyle on
ManifestDPIAware true
; The same installer from the same files on every build: no file times are
; stored (installed files take the time of the installation).
SetDateSave off
!ifdef SIGN_SCRIPT
    !uninstfinalize 'bash "${SIGN_SCRIPT}" "%1"' = 0
!endif

!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Tamberlyn"
!define COMPANY "Varnolt"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamberlyn"
!define EXECUTABLE "Tamberlyn.exe"
!define EXIT_RUNNING 32

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; $0 = 1 when a process runs from an executable named Tamberlyn.exe, else 0.
; Any copy counts, an older one too: files in use could not be replaced.
!macro FIND_RUNNING un
Function ${un}FindRunning
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $0 0
    ; TH32CS_SNAPPROCESS
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r1'
    ${If} $1 != -1
    ${AndIf} $1 != 0
        ; PROCESSENTRY32W, 568 bytes: the file name starts at byte 44.
        System::Call '*(i 568, i 0, i 0, i 0, p 0, i 0, i 0, i 0, i 0, i 0, &w260 "", i 0) p .r2'
        System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
        ${DoWhile} $3 <> 0
            System::Call '*$2(i, i, i, i, p, i, i, i, i, i, &w260 .r4)'
            ${If} $4 == "${EXECUTABLE}"
                StrCpy $0 1
                ${Break}
            ${EndIf}
            System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
        ${Loop}
        System::Free $2
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; Returns once no Tamberlyn runs; ends the setup, with nothing changed, when
; the user (or silent mode) cancels.
Function ${un}RefuseWhileRunning
    Push $0
    ${Do}
        Call ${un}FindRunning
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Tamberlyn is running. Close it, then choose Retry to go on, or Cancel to leave everything as it is." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel ${EXIT_RUNNING}
        Quit
        retry:
    ${Loop}
    Pop $0
FunctionEnd
!macroend
!insertmacro FIND_RUNNING ""
!insertmacro FIND_RUNNING "un."

Function .onInit
    Call RefuseWhileRunning
FunctionEnd

Function un.onInit
    Call un.RefuseWhileRunning
FunctionEnd

Section "Tamberlyn"
    SetShellVarContext all
    ; It may have been started while the pages were shown.
    Call RefuseWhileRunning
    SetOutPath "$INSTDIR"
    File "${PROGRAM_FOLDER}\Tamberlyn.exe"
    File "${PROGRAM_FOLDER}\templates.dat"
    File "${PROGRAM_FOLDER}\HAND-M.CUR"
    SetOutPath "$INSTDIR\x"
    File "${PROGRAM_FOLDER}\x\o.cjs"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tamberlyn.exe" "" "$INSTDIR\Tamberlyn.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tamberlyn.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Apps & features shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Call un.RefuseWhileRunning
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\Tamberlyn.exe"
    Delete "$INSTDIR\templates.dat"
    Delete "$INSTDIR\HAND-M.CUR"
    Delete "$INSTDIR\x\o.cjs"
    RMDir "$INSTDIR\x"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only when empty: anything the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
