#pragma once
// A data source that attaches itself to the dataset of a data view and, when it took the view from a
// shared data module, frees the view and releases the module as it goes.
#include "platform/db/DataSource.h"

class TBrixDBDataViewProps;
class TBrixDBModule;

class TBrixDBDataConnection : public TDataSource {
public:
    explicit TBrixDBDataConnection(TComponent* AOwner);
    ~TBrixDBDataConnection() override;

    bool AutoConnect() const { return FAutoConnect; }
    void SetAutoConnect(bool Value) { FAutoConnect = Value; }
    TBrixDBDataViewProps* Props() const { return FProps; }
    TBrixDBModule* Module() const { return FModule; }
    // A data view: its link is kept; a view of a description that is not detailed becomes the dataset and
    // the description's module is held.
    void ConnectView(TComponent* View);
    TNotifyEvent OnConnect;

    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetModule(TBrixDBModule* Value);
    void SetProps(TBrixDBDataViewProps* Value);
    TBrixDBModule* FModule = nullptr;
    TBrixDBDataViewProps* FProps = nullptr;
    bool FAutoConnect = true;
};
