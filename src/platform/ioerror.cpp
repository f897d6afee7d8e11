#include "platform/ioerror.h"

#include "platform/iocodes.h"

#include <new>

namespace platform {

namespace {
thread_local int pendingCode = 0;
}

EInOutError::EInOutError(int code) : Exception(InOutMessage(code)), m_code(code) {}

std::string InOutMessage(int code)
{
    switch (code) {
    case iocode::kFileNotFound: return "Fichier introuvable";
    case iocode::kPathNotFound: return "Nom de fichier incorrect";
    case iocode::kTooManyOpenFiles: return "Trop de fichiers ouverts";
    case iocode::kAccessDenied: return "Accès au fichier refusé";
    case iocode::kReadPastEnd: return "Lecture au-delà de la fin de fichier";
    case iocode::kDiskFull: return "Disque plein";
    case iocode::kInvalidNumber: return "Saisie numérique incorrecte";
    default: return "Erreur E/S " + std::to_string(code);
    }
}

int InOutResult() { return pendingCode; }

void SetInOutResult(int code) { pendingCode = code; }

void InOutCheck()
{
    const int code = pendingCode;
    if (code == 0)
        return;
    pendingCode = 0;
    throw EInOutError(code);
}

FailureReport DescribeCurrentFailure()
{
    try {
        throw;
    } catch (const EInOutError& error) {
        return {error.ClassName(), error.Message(), error.ErrorCode()};
    } catch (const Exception& error) {
        return {error.ClassName(), error.Message(), 0};
    } catch (const std::bad_alloc&) {
        const EOutOfMemory error;
        return {error.ClassName(), error.Message(), 0};
    } catch (const std::exception& error) {
        return {"Exception", error.what(), 0};
    } catch (...) {
        return {"Exception", "", 0};
    }
}

}  // namespace platform
