#pragma once
// The application's handler of the exceptions that reach the message loop. Instead of the platform's
// report it shows the message in the framework's dialog titled "Eroare", with the server errors that
// users meet in daily work ("ORA-nnnnn: text") put into plain sentences. The failed operation stays
// abandoned; the program goes on.
#include "platform/os/SysUtils.h"

class TObject;

// Set by the net tables while they save several documents at once: a lock (code 54) then means that
// some of those documents are being edited elsewhere. The handler clears it when it reports a lock.
extern bool DocumentSaveActive;

// The steps a message goes through, on their own.
//
// The exception's message prepared: an Oracle error becomes "Oracle Error: " + code + " - " + the client's
// text; a lock (54) and an application error (20999, its text between "|" marks) become their own texts;
// anything else, and an Oracle error whose code is not a number, stay as they are.
String Check4ORAException(const String& Message);
// A prepared message of a reference (2292) or a deadlock (60) in plain words; any other unchanged.
String TraducereMesajEroare(const String& Msg);
// The code of a prepared message ("Oracle Error: 2292 - ..." gives 2292); 0 when there is none.
int GetCodEroareOracle(const String& Msg);
// What the handler shows for an exception's message: prepared, line breaks as CR, translated.
String BrixErrorMessage(const String& Message);

class TBrixGlobalException {
public:
    // The application's exception event. An exception raised while its dialog is still open (by a timer,
    // say) is not shown over it: it goes to the platform's plain report.
    void OnException(TObject* Sender, Exception& E);
    // The last exception's message, and what was made of it.
    const String& LastMessage() const { return FExcept; }
    const String& PreparedMessage() const { return FMessage; }
    bool Showing() const { return FShowing; }

private:
    String FExcept;
    String FMessage;
    bool FShowing = false;
};

// The program's handler while it is installed as the application's exception event, else nullptr.
extern TBrixGlobalException* BrixGlobalException;
// Makes the handler and installs it; removing it clears the event and frees the handler.
void InstallBrixGlobalException();
void RemoveBrixGlobalException();
