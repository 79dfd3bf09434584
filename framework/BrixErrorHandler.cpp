#include "framework/BrixErrorHandler.h"

#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

bool DocumentSaveActive = false;
TBrixGlobalException* BrixGlobalException = nullptr;

namespace {

const char16_t CR = u'\r';

const String kLockedRecord = QStringLiteral("Aceasta inregistrare este blocata si nu poate fi editata ");
const String kLockedDocuments = QStringLiteral(
    "Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare");
const String kDeadlock =
    QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.") + QChar(CR) +
    QStringLiteral("Incearca din nou");
const String kReferences = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");

// The application's own text of an error it raised on the server: what lies between the first two "|"
// marks (up to the end when there is one mark); the whole message when it carries none.
String ApplicationText(const String& Message) {
    const qsizetype first = Message.indexOf(QLatin1Char('|'));
    if (first < 0) return Message;
    const qsizetype next = Message.indexOf(QLatin1Char('|'), first + 1);
    return next < 0 ? Message.mid(first + 1) : Message.mid(first + 1, next - first - 1);
}

// The text comes from outside (the server, a file name): escaped, it is shown as it stands.
void ShowErrorDialog(const String& Text) {
    MultiLangMsgDlg(EscapeBxLabel(Text), MLCtrl32()->mlEroare->Text(), MsgDlgError, taCenter, {mbOK}, mbOK,
                    0);
}

} // namespace

String Check4ORAException(const String& Message) {
    if (Message.left(4).toUpper() != QLatin1String("ORA-")) return Message;
    const String rest = Message.mid(4);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    int code = -1;
    String text = rest;
    if (colon >= 0) {
        // A code that is not a number is no Oracle error of ours: the message stays as it was raised.
        if (!TryStrToInt(rest.left(colon), code)) return Message;
        text = rest.mid(colon + 1);
    }
    switch (code) {
    case 54: {
        const bool documents = DocumentSaveActive;
        DocumentSaveActive = false;
        return documents ? kLockedDocuments : kLockedRecord;
    }
    case 20999:
        return ApplicationText(Message);
    default:
        return QStringLiteral("Oracle Error: ") + IntToStr(code) + QStringLiteral(" - ") + text;
    }
}

int GetCodEroareOracle(const String& Msg) {
    const String rest = Msg.mid(13);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0) return 0;
    int code = 0;
    return TryStrToInt(Trim(rest.left(dash)), code) ? code : 0;
}

String TraducereMesajEroare(const String& Msg) {
    if (!Msg.toUpper().startsWith(QLatin1String("ORACLE ERROR:"))) return Msg;
    switch (GetCodEroareOracle(Msg)) {
    case 2292: {
        String result = kReferences;
        const qsizetype open = Msg.indexOf(QLatin1Char('('));
        const qsizetype close = open < 0 ? -1 : Msg.indexOf(QLatin1Char(')'), open + 1);
        // The constraint's name, when the server gave it.
        if (close > open) result += QChar(CR) + Msg.mid(open, close - open + 1);
        return result;
    }
    case 60:
        return kDeadlock;
    default:
        return Msg;
    }
}

String BrixErrorMessage(const String& Message) {
    String prepared = Check4ORAException(Message);
    prepared.replace(QLatin1String("\r\n"), QString(QChar(CR)));
    prepared.replace(QLatin1Char('\n'), QChar(CR));
    return TraducereMesajEroare(prepared);
}

void TBrixGlobalException::OnException(TObject*, Exception& E) {
    if (FShowing) {
        Application->ShowException(E);
        return;
    }
    FExcept = E.Message();
    FMessage = String();
    FMessage = BrixErrorMessage(FExcept);
    const TScopedValue<bool> showing(FShowing, true);
    // The answer does not matter: the failed operation stays abandoned.
    ShowErrorDialog(FMessage);
}

void InstallBrixGlobalException() {
    if (!BrixGlobalException) BrixGlobalException = new TBrixGlobalException;
    Application->OnException = [](TObject* Sender, Exception& E) {
        if (BrixGlobalException) BrixGlobalException->OnException(Sender, E);
    };
}

void RemoveBrixGlobalException() {
    Application->OnException = nullptr;
    delete BrixGlobalException;
    BrixGlobalException = nullptr;
}
