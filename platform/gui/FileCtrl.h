#pragma once
// The file controls: the list of a folder's files, the filter combo that gives it its mask, and the list
// of the places that stand for the original's drives (the user's home, the root, the mounted volumes).
#include "platform/gui/StdCtrls.h"

#include <vector>

namespace brx {

// Name matches Mask: '*' any run of characters, '?' one, letters without regard to case. A mask may be
// several separated by ';' ("*.jpg;*.png"); "*.*" matches every name, as on the original's system.
bool MatchesMask(const String& Name, const String& Mask);

// Folder and name with one separator between them ("/" and "a" give "/a").
String JoinPath(const String& Folder, const String& Name);

enum class TFolderEntries { Files, Folders };
// The names in Folder of one kind, sorted without regard to case: regular files matching Mask (links to
// them included), or folders (links to folders included). Hidden (dot) entries are left out; an unreadable
// or missing folder gives none. Files are told apart by the folder's own entry types, so that a folder of
// many files costs no look at each file.
std::vector<String> ListFolder(const String& Folder, TFolderEntries Kind, const String& Mask = "*");

} // namespace brx

class TFileListBox : public TCustomListBox {
public:
    explicit TFileListBox(TComponent* AOwner);
    ~TFileListBox() override;

    // The folder listed ("" or one that cannot be read lists nothing); the current folder at first.
    String Directory() const { return FDirectory; }
    void SetDirectory(const String& v);
    // The files listed; "*.*" at first.
    String Mask() const { return FMask; }
    void SetMask(const String& v);
    // The chosen file with its folder: with an edit bound, the name typed there (a full path stands as it
    // is), else the selected item; "" when there is none. Setting it selects the item of that name.
    String FileName() const;
    void SetFileName(const String& v);
    // An edit that shows the selected file's name, or the mask when none is selected.
    TCustomEdit* FileEdit() const { return FFileEdit; }
    void SetFileEdit(TCustomEdit* v);
    // Lists the folder again: every name in one pass, shown at once; a large folder's names are shown a
    // slice at a time between the window's other events, so that it answers keys and clicks meanwhile.
    void ReadFileNames();
    // The names of a large folder still to be shown, shown now.
    void FinishListing();

    // The selection or the folder or the mask changed.
    TNotifyEvent OnChange;

    void Click() override;

protected:
    virtual void Change();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A double click on an item is the list's double click (OnDblClick).
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;

private:
    void PostNextSlice();
    void ShowNextSlice();

    String FDirectory;
    String FMask = "*.*";
    // The listing under way: its names still to be shown after the first FShown, and the slices posted.
    std::vector<String> FPending;
    std::size_t FShown = 0;
    int FSlicesPosted = 0;
    class QObject* FSlicer = nullptr;
    TCustomEdit* FFileEdit = nullptr;
};

// A drop-down list of filters made of "description|mask" pairs joined by '|'; choosing one gives the
// bound file list its mask.
class TFilterComboBox : public TCustomComboBox {
public:
    explicit TFilterComboBox(TComponent* AOwner);
    ~TFilterComboBox() override;

    String Filter() const { return FFilter; }
    void SetFilter(const String& v);
    // The chosen filter's mask; "*.*" when none is chosen.
    String Mask() const;
    TFileListBox* FileList() const { return FFileList; }
    void SetFileList(TFileListBox* v);

protected:
    void Change() override;
    void Select() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    String FFilter;
    std::vector<String> FMasks;
    TFileListBox* FFileList = nullptr;
};

// A drop-down list of the places that stand for drives: the user's home, the root and the volumes
// mounted for the user (read again each time it drops down).
class TDriveComboBox : public TCustomComboBox {
public:
    explicit TDriveComboBox(TComponent* AOwner);

    // The chosen place's folder; "" when none is chosen.
    String Drive() const;
    // Chooses the place that holds Path (the longest one that does); "" or a path no place holds chooses
    // none. OnChange follows a change.
    void SetDrive(const String& Path);
    // Reads the places again, keeping the choice.
    void ReadVolumes();
    // The places' folders, as listed.
    const std::vector<String>& Volumes() const { return FVolumes; }

protected:
    void Select() override;
    void DropDown() override;

private:
    std::vector<String> FVolumes;
};
