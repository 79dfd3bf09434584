#pragma once
// Strings, exceptions and conversions as the framework expects them of its class library.
#include <QString>
#include <cstdint>
#include <stdexcept>

using String = QString;

// Base of every error the framework raises: a plain message.
class Exception : public std::exception {
public:
    explicit Exception(const String& msg) : FMessage(msg), FUtf8(msg.toUtf8().toStdString()) {}
    ~Exception() override = default;
    const String& Message() const { return FMessage; }
    void SetMessage(const String& msg) {
        FMessage = msg;
        FUtf8 = msg.toUtf8().toStdString();
    }
    const char* what() const noexcept override { return FUtf8.c_str(); }
    // The class name as the original library reports it ("EConvertError", ...).
    virtual const char* ClassName() const { return "Exception"; }

private:
    String FMessage;
    std::string FUtf8;
};

#define BRX_DECLARE_EXCEPTION(Name, Base)                                                                   \
    class Name : public Base {                                                                              \
    public:                                                                                                 \
        using Base::Base;                                                                                   \
        const char* ClassName() const override { return #Name; }                                           \
    };

BRX_DECLARE_EXCEPTION(EConvertError, Exception)
BRX_DECLARE_EXCEPTION(EInOutError, Exception)
BRX_DECLARE_EXCEPTION(EStreamError, Exception)
BRX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
BRX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
BRX_DECLARE_EXCEPTION(EReadError, EStreamError)
BRX_DECLARE_EXCEPTION(EWriteError, EStreamError)
BRX_DECLARE_EXCEPTION(EResNotFound, Exception)
BRX_DECLARE_EXCEPTION(EComponentError, Exception)
BRX_DECLARE_EXCEPTION(EListError, Exception)
BRX_DECLARE_EXCEPTION(EStringListError, Exception)
BRX_DECLARE_EXCEPTION(EPropertyError, Exception)
BRX_DECLARE_EXCEPTION(EClassNotFound, Exception)
BRX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
BRX_DECLARE_EXCEPTION(EInvalidPointer, Exception)
BRX_DECLARE_EXCEPTION(EAbort, Exception)
BRX_DECLARE_EXCEPTION(EOSError, Exception)
BRX_DECLARE_EXCEPTION(EIntError, Exception)
BRX_DECLARE_EXCEPTION(ERangeError, EIntError)
BRX_DECLARE_EXCEPTION(EIntOverflow, EIntError)
BRX_DECLARE_EXCEPTION(EDivByZero, EIntError)
BRX_DECLARE_EXCEPTION(EOutOfResources, Exception)
