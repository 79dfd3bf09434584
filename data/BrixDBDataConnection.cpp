/*
 * Ties a data source to a view's link. ConnectView records the link and, for a description that is
 * not detailed, makes the view the dataset and holds the description's module; both fields are
 * under free notification, so Notification clears them. The destructor undoes this in order: it
 * drops the link, detaches the module and the dataset, frees the view, then releases the module,
 * skipping any part that is already being destroyed.
 */
#include "data/BrixDBDataConnection.h"

#include "data/BrixDBDataView.h"

TBrixDBDataConnection::TBrixDBDataConnection(TComponent* AOwner) : TDataSource(AOwner) {}

TBrixDBDataConnection::~TBrixDBDataConnection() {
    // With no module held there is no view of its own to free, so only the link is dropped.
    SetProps(nullptr);
    TBrixDBModule* module = FModule;
    if (!module) return;
    SetModule(nullptr);
    TDataSet* view = DataSet();
    SetDataSet(nullptr);
    // The view may belong to the module: it goes first, then the module is released.
    if (view && !view->ComponentState().Contains(csDestroying)) view->Free();
    if (!module->ComponentState().Contains(csDestroying)) TBrixDBModule::ReleaseModule(module);
}

void TBrixDBDataConnection::Loaded() {
    TDataSource::Loaded();
    // OnConnect fires once loading ends, only while AutoConnect is on (the default).
    if (FAutoConnect && OnConnect) OnConnect(this);
}

void TBrixDBDataConnection::ConnectView(TComponent* View) {
    TBrixDBDataViewProps* props = GetDataViewProps(View);
    SetProps(props);
    // A detailed description lists its views and releases the module for them itself, so only the
    // link is recorded here.
    if (!props || !props->Info() || props->Info()->Detailed) return;
    SetDataSet(props->GetView());
    SetModule(dynamic_cast<TBrixDBModule*>(props->Info()->GetModule()));
}

void TBrixDBDataConnection::SetModule(TBrixDBModule* Value) {
    SetNotified(FModule, Value);
}

void TBrixDBDataConnection::SetProps(TBrixDBDataViewProps* Value) {
    SetNotified(FProps, Value);
}

void TBrixDBDataConnection::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSource::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FModule) FModule = nullptr;
    if (AComponent == FProps) FProps = nullptr;
}
