#pragma once
// The framework's connections: TCRSQLConnection hands the driver parameters of its parameter list to the
// driver as numbered options; TBrixSQLConnection adds the schema owner and the pool flags.
#include "platform/db/SqlExpr.h"

class TCRSQLConnection : public TSQLConnection {
public:
    explicit TCRSQLConnection(TComponent* AOwner) : TSQLConnection(AOwner) {}

    // Sets the numbered driver option of every driver parameter present in Params ("EnableBCD",
    // "Charset", ...); booleans are true only for "TRUE" (trimmed, any case). Connecting does it first.
    void PassDriverOptions();

protected:
    void DoConnect() override;
};

class TBrixSQLConnection : public TCRSQLConnection {
public:
    explicit TBrixSQLConnection(TComponent* AOwner) : TCRSQLConnection(AOwner) {}

    // The schema owner that names without one are qualified with.
    const String& Admin() const { return FAdmin; }
    void SetAdmin(const String& Value) { FAdmin = Value; }
    // Handed out by the connection list and not yet given back.
    bool Assigned() const { return FAssigned; }
    void SetAssigned(bool Value) { FAssigned = Value; }
    // Made by the connection list for its pool.
    bool IsInPool() const { return FIsInPool; }
    void SetIsInPool(bool Value) { FIsInPool = Value; }

    // Takes Source's connection settings (name, driver, parameters, login prompt and, from a framework
    // connection, the owner), so that this one reaches the same server as the same user.
    void CloneProperties(const TSQLConnection* Source);

private:
    String FAdmin;
    bool FAssigned = false;
    bool FIsInPool = false;
};

// A connection for design time only; a layout never stores it.
class TNotPersistentSQLConnection : public TSQLConnection {
public:
    explicit TNotPersistentSQLConnection(TComponent* AOwner);
};
