#pragma once
// Chained handlers on fields and datasets. Several parties hang their own handler on one event of a field
// or dataset (a grid and its columns on OnGetText, a lookup on OnFilterRecord): each installs a hook in
// front of what the event held, calls Next for the rest, and removes its own hook (in any order) without
// removing anyone else's. Whatever the event held before the first hook keeps running underneath; a plain
// assignment to the event afterwards replaces the whole chain, as it would replace any handler.
#include "platform/db/DB.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace brx::db {

template <class... Args> class THandlerChain {
public:
    using Handler = std::function<void(Args...)>;
    // Next runs the hooks installed before this one, then the handler the event held at first, else the
    // event's default (a field's own text, for OnGetText).
    using Hook = std::function<void(const Handler& Next, Args... A)>;

    THandlerChain(Handler Base, Handler Default) : FBase(std::move(Base)), FDefault(std::move(Default)) {}

    std::uint64_t Add(Hook H) {
        auto hooks = std::make_shared<std::vector<Entry>>(*FHooks);
        hooks->push_back({++FLastId, std::move(H)});
        FHooks = std::move(hooks);
        return FLastId;
    }
    bool Remove(std::uint64_t Id) {
        auto hooks = std::make_shared<std::vector<Entry>>(*FHooks);
        for (auto it = hooks->begin(); it != hooks->end(); ++it)
            if (it->Id == Id) {
                hooks->erase(it);
                FHooks = std::move(hooks);
                return true;
            }
        return false;
    }
    bool Empty() const { return FHooks->empty(); }
    const Handler& Base() const { return FBase; }

    // The newest hook runs first. The list is taken as it stands when the call starts, so a hook removed
    // meanwhile still finishes this call.
    void Call(Args... A) const {
        std::shared_ptr<const std::vector<Entry>> hooks = FHooks;
        CallFrom(hooks, static_cast<int>(hooks->size()) - 1, A...);
    }

private:
    struct Entry {
        std::uint64_t Id;
        Hook Fn;
    };
    void CallFrom(const std::shared_ptr<const std::vector<Entry>>& Hooks, int Index, Args... A) const {
        if (Index < 0) {
            if (FBase)
                FBase(A...);
            else if (FDefault)
                FDefault(A...);
            return;
        }
        Handler next = [this, Hooks, Index](Args... B) { CallFrom(Hooks, Index - 1, B...); };
        (*Hooks)[static_cast<std::size_t>(Index)].Fn(next, A...);
    }

    Handler FBase;
    Handler FDefault;
    std::shared_ptr<const std::vector<Entry>> FHooks = std::make_shared<std::vector<Entry>>();
    std::uint64_t FLastId = 0;
};

// What an event holds while hooks are installed: a call into the chain they share.
template <class... Args> struct TChainCall {
    std::shared_ptr<THandlerChain<Args...>> Chain;
    // The chain stays alive for the call even when a hook's removal takes it off the event meanwhile.
    void operator()(Args... A) const {
        const std::shared_ptr<THandlerChain<Args...>> keep = Chain;
        keep->Call(A...);
    }
};

} // namespace brx::db

// One installed hook. Remove (or the destructor) takes it out; nothing happens when its chain is gone
// (the field or dataset freed, or the event assigned anew).
class THandlerHook {
public:
    THandlerHook() = default;
    THandlerHook(THandlerHook&& Other) noexcept { *this = std::move(Other); }
    THandlerHook& operator=(THandlerHook&& Other) noexcept {
        if (this != &Other) {
            Remove();
            FRemove = std::move(Other.FRemove);
            Other.FRemove = nullptr;
        }
        return *this;
    }
    ~THandlerHook() { Remove(); }
    THandlerHook(const THandlerHook&) = delete;
    THandlerHook& operator=(const THandlerHook&) = delete;

    bool Installed() const { return static_cast<bool>(FRemove); }
    void Remove() {
        if (!FRemove) return;
        auto remove = std::move(FRemove);
        FRemove = nullptr;
        remove();
    }

    // For the installers below.
    explicit THandlerHook(std::function<void()> RemoveFn) : FRemove(std::move(RemoveFn)) {}

private:
    std::function<void()> FRemove;
};

namespace brx::db {

// Installs Hook on the event that Get reads and Set writes. Default is what runs under the chain when the
// event held nothing. Set is called again after each change of the chain when Reapply (an event whose
// owner must hear of a new handler, as a filter does).
template <class... Args>
THandlerHook InstallHook(std::type_identity_t<std::function<std::function<void(Args...)>()>> Get,
                         std::type_identity_t<std::function<void(std::function<void(Args...)>)>> Set,
                         typename THandlerChain<Args...>::Hook Hook,
                         std::type_identity_t<std::function<void(Args...)>> Default = nullptr,
                         bool Reapply = false) {
    using Call = TChainCall<Args...>;
    std::function<void(Args...)> current = Get();
    std::shared_ptr<THandlerChain<Args...>> chain;
    if (const Call* held = current.template target<Call>()) chain = held->Chain;
    const bool fresh = !chain;
    if (fresh) chain = std::make_shared<THandlerChain<Args...>>(std::move(current), std::move(Default));
    const std::uint64_t id = chain->Add(std::move(Hook));
    if (fresh || Reapply) Set(Call{chain});
    std::weak_ptr<THandlerChain<Args...>> weak = chain;
    return THandlerHook([weak, id, Get, Set, Reapply] {
        std::shared_ptr<THandlerChain<Args...>> held = weak.lock();
        if (!held || !held->Remove(id)) return;
        // The event still calls this chain: the last hook out gives it back its first handler.
        std::function<void(Args...)> now = Get();
        const Call* call = now.template target<Call>();
        if (!call || call->Chain != held) return;
        if (held->Empty())
            Set(held->Base());
        else if (Reapply)
            Set(Call{held});
    });
}

} // namespace brx::db

// --- the events the grid, its columns and the lookups chain on
// ------------------------------------------------

using TFieldGetTextHook =
    std::function<void(const TFieldGetTextEvent& Next, TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextHook =
    std::function<void(const TFieldSetTextEvent& Next, TField* Sender, const String& Text)>;
using TFieldNotifyHook = std::function<void(const TFieldNotifyEvent& Next, TField* Sender)>;
using TFilterRecordHook =
    std::function<void(const TFilterRecordEvent& Next, TDataSet* DataSet, bool& Accept)>;
using TDataSetNotifyHook = std::function<void(const TDataSetNotifyEvent& Next, TDataSet* DataSet)>;

// Next with nothing underneath gives the field's own text.
THandlerHook HookGetText(TField* Field, TFieldGetTextHook Hook);
// Next with nothing underneath stores the text as the field reads text.
THandlerHook HookSetText(TField* Field, TFieldSetTextHook Hook);
// OnChange and OnValidate: Event is one of the field's.
THandlerHook HookFieldEvent(TField* Field, TFieldNotifyEvent TField::*Event, TFieldNotifyHook Hook);
// Next with nothing underneath accepts the record. The dataset filters anew after each install and removal.
THandlerHook HookFilterRecord(TDataSet* DataSet, TFilterRecordHook Hook);
// AfterScroll, BeforePost, ...: Event is one of the dataset's notify events.
THandlerHook HookDataSetEvent(TDataSet* DataSet, TDataSetNotifyEvent TDataSet::*Event,
                              TDataSetNotifyHook Hook);
