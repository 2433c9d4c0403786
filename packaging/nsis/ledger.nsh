; The range ledger of a silent set-up: /LEDGER=VALUE, a SQLite file or a
; postgresql:// URI, becomes the line `ledger=VALUE` of the section
; [Corvane] in Corvane.ini beside Corvane.exe, which sets the ledger for
; every user of the machine (a user's %APPDATA%\Corvane\Corvane.ini
; overrides it). Other lines of an existing Corvane.ini stay. Without
; /LEDGER= nothing of this happens.
;
; The value runs to the next " /" (or the end of the command line; /D=
; comes last and is not part of it), so a path may hold spaces; a value in
; double quotes is taken without them. Accepted as given:
;   setup.exe /S /LEDGER=D:\ledger\corvane.db
;   setup.exe /S /LEDGER=postgresql://station@db.factory.lan/corvane /D=D:\Corvane
;
; A value with a password (user:secret@host, or a password= parameter, as
; the ledger itself refuses it) or an empty value stops the installer before
; it writes anything, with exit code 2; in silent mode the message goes to
; the standard error of the caller's console. The password belongs in
; libpq's %APPDATA%\postgresql\pgpass.conf and is never written or shown.
;
; The uninstall entry remembers what was done (LedgerIni: "created" or
; "edited", Ledger: the value), and the uninstaller undoes just that: it
; deletes a Corvane.ini that the installer made, or takes its ledger line
; out of one it found, unless that line was changed since. It never touches
; the ledger's database.

!define LEDGER_INI "$INSTDIR\Corvane.ini"

LangString LedgerPassword ${LANG_SIMPCHINESE} "/LEDGER= 给出的账本地址含有密码，Corvane 没有安装。服务器的密码请写在 PostgreSQL 的密码文件 %APPDATA%\postgresql\pgpass.conf 中，不要写在 Corvane.ini 里。"
LangString LedgerPassword ${LANG_ENGLISH} "The ledger given with /LEDGER= holds a password: Corvane was not installed. Put the server's password in PostgreSQL's password file, %APPDATA%\postgresql\pgpass.conf, never in Corvane.ini."
LangString LedgerEmpty ${LANG_SIMPCHINESE} "/LEDGER= 没有给出账本（SQLite 文件或 postgresql:// 地址），Corvane 没有安装。"
LangString LedgerEmpty ${LANG_ENGLISH} "/LEDGER= names no ledger (a SQLite file or a postgresql:// URI): Corvane was not installed."

Var LedgerGiven
Var LedgerValue

; Stops the installer with exit code 2 and the message $0: a message box,
; or in silent mode a line on the standard error (of the console the
; installer was started from, when it has none of its own).
Function LedgerRefuse
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12) p .r1'
    ${If} $1 P<= 0
      System::Call 'kernel32::AttachConsole(i -1)'
      System::Call 'kernel32::GetStdHandle(i -12) p .r1'
    ${EndIf}
    ${If} $1 P> 0
      StrCpy $0 "$0$\r$\n"
      System::Call 'kernel32::lstrlenA(m r0) i .r2'
      System::Call 'kernel32::WriteFile(p r1, m r0, i r2, *i .r3, p 0)'
    ${EndIf}
  ${Else}
    MessageBox MB_ICONSTOP|MB_OK "$0"
  ${EndIf}
  SetErrorLevel 2
  Quit
FunctionEnd

; $0 = 1 when $LedgerValue is a URI that carries a password, else 0.
Function LedgerHasPassword
  StrCpy $0 0
  StrLen $1 $LedgerValue
  ; The authority: from "://" to the first "/", "?" or "#".
  StrCpy $2 0
  ${Do}
    ${If} $2 >= $1
      Return
    ${EndIf}
    StrCpy $4 $LedgerValue 3 $2
    ${If} $4 S== "://"
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  IntOp $3 $2 + 3
  StrCpy $2 $3
  StrCpy $5 -1
  ${While} $2 < $1
    StrCpy $4 $LedgerValue 1 $2
    ${If} $4 S== "/"
    ${OrIf} $4 S== "?"
    ${OrIf} $4 S== "#"
      ${Break}
    ${EndIf}
    ${If} $4 S== "@"
      StrCpy $5 $2
    ${EndIf}
    IntOp $2 $2 + 1
  ${EndWhile}
  ; user:password@host: the last "@" ends the user information.
  ${If} $5 >= 0
    IntOp $6 $5 - $3
    StrCpy $6 $LedgerValue $6 $3
    StrLen $7 $6
    StrCpy $8 0
    ${While} $8 < $7
      StrCpy $4 $6 1 $8
      ${If} $4 S== ":"
        StrCpy $0 1
        Return
      ${EndIf}
      IntOp $8 $8 + 1
    ${EndWhile}
  ${EndIf}
  ; A password= parameter after the authority.
  ${While} $2 < $1
    StrCpy $4 $LedgerValue 1 $2
    ${If} $4 S== "?"
    ${OrIf} $4 S== "&"
      IntOp $6 $2 + 1
      StrCpy $7 $LedgerValue 9 $6
      ${If} $7 S== "password="
        StrCpy $0 1
        Return
      ${EndIf}
    ${EndIf}
    IntOp $2 $2 + 1
  ${EndWhile}
FunctionEnd

; Reads /LEDGER= into $LedgerGiven and $LedgerValue, and refuses a value
; that the installer must not write.
Function LedgerOption
  StrCpy $LedgerGiven 0
  StrCpy $LedgerValue ""
  ${GetParameters} $R0
  StrCpy $R0 " $R0"
  StrLen $R1 $R0
  StrCpy $R2 0
  ${While} $R2 < $R1
    StrCpy $R3 $R0 9 $R2
    ${If} $R3 == " /LEDGER="
      StrCpy $LedgerGiven 1
      ${Break}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${EndWhile}
  ${If} $LedgerGiven != 1
    Return
  ${EndIf}
  IntOp $R2 $R2 + 9
  StrCpy $R0 $R0 "" $R2
  StrLen $R1 $R0
  StrCpy $R3 $R0 1
  StrCpy $R2 0
  ${If} $R3 S== '"'
    ; "VALUE": up to the closing quote.
    StrCpy $R0 $R0 "" 1
    ${Do}
      StrCpy $R3 $R0 1 $R2
      ${If} $R3 S== '"'
      ${OrIf} $R3 S== ""
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $LedgerValue $R0 $R2
  ${Else}
    ; VALUE: up to the next option, without the spaces before it.
    ${Do}
      StrCpy $R3 $R0 2 $R2
      ${If} $R3 S== " /"
      ${OrIf} $R3 S== ""
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $LedgerValue $R0 $R2
    ${Do}
      StrCpy $R3 $LedgerValue 1 -1
      ${If} $R3 S== " "
      ${OrIf} $R3 S== "$\t"
        StrCpy $LedgerValue $LedgerValue -1
      ${Else}
        ${Break}
      ${EndIf}
    ${Loop}
  ${EndIf}

  ${If} $LedgerValue S== ""
    StrCpy $0 "$(LedgerEmpty)"
    Call LedgerRefuse
  ${EndIf}
  Call LedgerHasPassword
  ${If} $0 == 1
    StrCpy $0 "$(LedgerPassword)"
    Call LedgerRefuse
  ${EndIf}
FunctionEnd

; In the install section, once the files are in place.
Function WriteLedgerSetting
  ${If} $LedgerGiven != 1
    Return
  ${EndIf}
  StrCpy $0 edited
  ${IfNot} ${FileExists} "${LEDGER_INI}"
    StrCpy $0 created
  ${EndIf}
  ; Installed again over an installation that made the file: still ours.
  ReadRegStr $1 HKLM "${UNINST_KEY}" "LedgerIni"
  ${If} $1 S== created
    StrCpy $0 created
  ${EndIf}
  WriteINIStr "${LEDGER_INI}" "Corvane" "ledger" "$LedgerValue"
  FlushINI "${LEDGER_INI}"
  WriteRegStr HKLM "${UNINST_KEY}" "LedgerIni" $0
  WriteRegStr HKLM "${UNINST_KEY}" "Ledger" "$LedgerValue"
FunctionEnd

Function un.RemoveLedgerSetting
  ReadRegStr $0 HKLM "${UNINST_KEY}" "LedgerIni"
  ReadRegStr $1 HKLM "${UNINST_KEY}" "Ledger"
  ${If} $0 S== created
    Delete "${LEDGER_INI}"
  ${ElseIf} $0 S== edited
    ReadINIStr $2 "${LEDGER_INI}" "Corvane" "ledger"
    ${If} $2 S== $1
      DeleteINIStr "${LEDGER_INI}" "Corvane" "ledger"
      FlushINI "${LEDGER_INI}"
    ${EndIf}
  ${EndIf}
FunctionEnd
