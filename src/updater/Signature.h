#pragma once

#include "platform/Errors.h"

#include <QByteArray>
#include <QString>

// A new build that may not be installed; what() says why.
class SignatureError : public SnipdockError {
public:
    using SnipdockError::SnipdockError;
};

// Checks a minisign signature (the text of a .minisig file; Ed25519, legacy "Ed" or
// BLAKE2b-512 prehashed "ED", and its trusted comment) of data against a minisign public key
// (the base64 line of a minisign.pub file). Throws SignatureError unless it verifies.
void VerifyBuildSignature(const QByteArray& data, const QByteArray& signatureFile, const QString& publicKey);

// True when publicKey is a well-formed minisign Ed25519 public key.
bool IsValidPublicKey(const QString& publicKey);
