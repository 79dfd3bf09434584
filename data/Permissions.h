#pragma once
// The signed-in user's rights: read once from the administration schema into an in-memory table indexed
// on the function code, then looked up by code. A rights value is a set of bits.
#include "platform/db/DBClient.h"

enum TBrixDrept : int {
    drAcces = 1,       // may open it at all
    drVizualizare = 2, // may view records
    drAdaugare = 4,    // may add
    drModificare = 8,  // may edit
    drStergere = 16,   // may delete
    drFiltruVid = 32   // may view with an empty filter
};

// The rights procedure, called on the program's main connection.
inline constexpr const char* DrepturiUserProc = "BRIXADMIN.PKG_USERFIRME.GET_DREPTURI_USER";

// Loads the rights of UserCode through the rights procedure, replacing any loaded before; UserCode
// becomes the signed-in user. A code of 0 or less signs the user out: nothing is asked and nothing is
// granted. Raises "DBConnection not initialized!" without a main connection, and when the procedure's rows
// lack the "CodExternFunctie" or "Drepturi" column.
void GetDrepturiUser(int UserCode);
// Closes and frees the rights table (the signed-in user stays).
void CloseDrepturiUser();
// The rights value of a function code, 0 when the table does not hold it or nobody is signed in; the table
// is loaded first (for the signed-in user) when it is not there.
int GetDrepturiCodExtern(const String& CodExtern);
// True when the code's rights value has the access bit, or, for a signed-in user, when the code is empty
// (an unguarded option). Nobody signed in: nothing is granted. Text says who asks (traced).
bool AccesGranted(const String& CodExtern, const String& Text);
// The access-denied notice ("Sistem de securitate").
void MessageAccesDenied();

// What is kept with the table: the signed-in user's code (0: nobody), when the rights were last loaded,
// and the table itself (nullptr when not loaded).
int DrepturiUserCode();
TDateTime DrepturiLoadTime();
TClientDataSet* DrepturiUser();
