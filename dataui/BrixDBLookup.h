#pragma once
// The edit forms' lookup button: a nice button bound to an integer code field that shows the description
// of the record the code points to in another table, and that opens that table's search form (through its
// data view connection) to choose a new code. Typing a letter or digit on the focused button opens the
// same search with the typed character.
//
// The code is always the lookup view's LookupField, never its first field: a view may be keyed on
// something else than the code the edited record stores.
#include "data/BrixDBTables.h"
#include "framework/BrixButtons.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBrixDBDataConnection;
class TBrixDBDataViewProps;
class TBrixDBEventProxy;
class TBrixLookupResolver;
class TDataSource;
class TField;
class TFieldDataLink;

enum class TBrixLookupShowOption {
    lsoShowCaption,
    lsoShowText,
    lsoUsePicture,
    lsoTextOnButton,
    lsoTextRight,
    lsoDark
};
using enum TBrixLookupShowOption;
using TBrixLookupShowOptions = TSet<TBrixLookupShowOption>;

// Replaces the standard preparation of the search view; Key is the character that opened the search
// (#13: open on the current code) and Source the connection whose view is shown.
using TBrixLookupPrepareViewEvent =
    std::function<void(TObject* Sender, Char& Key, TBrixDBDataConnection*& Source)>;
// May refuse the chosen record (CanPost starts true).
using TBrixLookupValidateEvent = std::function<void(TObject* Sender, bool& CanPost)>;

class TBrixDBLookup : public TBrixNiceButton {
public:
    explicit TBrixDBLookup(TComponent* AOwner);
    ~TBrixDBLookup() override;

    // --- published ---
    // The integer code field of the edited record.
    String DataField() const;
    void SetDataField(const String& Value);
    // The lookup view's field that holds the code.
    String LookupField() const;
    void SetLookupField(const String& Value);
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Value);
    // The lookup's data connection (a TBrixDBDataConnection carries the view's properties).
    TDataSource* LookupSource() const;
    void SetLookupSource(TDataSource* Value);
    // ";"-separated names of the lookup view's fields that make the shown text.
    String LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const String& Value);
    TBrixLookupShowOptions LookupShowOptions() const { return FLookupShowOptions; }
    void SetLookupShowOptions(TBrixLookupShowOptions Value);
    // Joins the display values; "#" means a line break.
    String Separator() const { return FSeparator; }
    void SetSeparator(const String& Value);
    // The shown text (not the caption).
    String Text() const { return FText; }
    void SetText(const String& Value);
    int TextToRightWidth() const { return FTextToRightWidth; }
    void SetTextToRightWidth(int Value);
    // The edit operations the search form allows while it serves this lookup.
    TBrixDBEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TBrixDBEditMode Value) { FEditMode = Value; }
    TBrixDBEventProxy* EventProxy() const { return FEventProxy; }
    void SetEventProxy(TBrixDBEventProxy* Value);

    TNotifyEvent OnChange;
    TBrixLookupPrepareViewEvent OnPrepareView;
    TNotifyEvent OnComeback;
    TBrixLookupValidateEvent OnValidate;
    TNotifyEvent OnTextChange;

    // --- run time ---
    // The current code (0: none).
    std::int64_t KeyValue() const { return FKeyValue; }
    // A different code marks the field link modified while it edits, is stored and its text shown.
    void SetKeyValue(std::int64_t Code);
    // The bound field (nullptr while the field link is inactive).
    TField* Field() const;
    // The LookupSource when it is a data connection, else nullptr.
    TBrixDBDataConnection* Get_Source() const;
    // The view description asks for its codes to be decoded on the server.
    bool DecodificareDePeServer() const;
    // Between preparing the search view and showing it.
    bool Choosing() const { return FChoosing; }
    // The lookup link is active.
    bool LookupActive() const { return FLookupActive; }
    // Recomputes the shown text of the current code.
    void UpdateText();
    // Opens the search form (the start character is #13 unless a typed key set it).
    void Click() override;
    // The whole rectangle is the lookup.
    bool OverButton(TPoint ScreenPoint) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void DrawItem(const TDrawItemStruct& DrawItemStruct) override;

    void DataChange(TObject* Sender);
    void UpdateData(TObject* Sender);
    void FieldLinkActive(TObject* Sender);
    void LookupLinkActive(TObject* Sender);
    // Records the display field names and their values of the view's current record.
    void GetLookupRecord();
    // A display value of the view's current record differs from the recorded one.
    bool DisplayModified() const;

private:
    class TLookupLink;
    TBrixDBDataViewProps* ViewProps() const;
    // The resolver shared by the lookups of the same source, key, display fields and separator.
    void RebindResolver();
    // Resolves in one step the codes that the lookups sharing this one's resolver and record show.
    void PrefetchSiblings();

    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TLookupLink> FLookupLink;
    std::shared_ptr<TBrixLookupResolver> FResolver;
    // Cleared when the lookup goes, for a search that outlives it.
    std::shared_ptr<bool> FAlive;
    TBrixDBEventProxy* FEventProxy = nullptr;
    String FLookupField;
    String FLookupDisplay;
    String FSeparator;
    String FText = "?";
    TBrixLookupShowOptions FLookupShowOptions;
    TBrixDBEditMode FEditMode;
    int FTextToRightWidth = 0;
    std::int64_t FKeyValue = 0;
    Char FStartChar = QChar(13);
    bool FChoosing = false;
    bool FInLookupLinkActive = false;
    bool FLookupActive = false;
    std::vector<String> FDisplayNames;
    std::vector<String> FDisplayValues;
};
