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
// (the base64 line of a minisign.pub file). Throws SignatureError unless it verifies; returns
// the trusted comment, which the signature covers too.
QByteArray VerifyBuildSignature(const QByteArray& data, const QByteArray& signatureFile, const QString& publicKey);

// A build's signature must say what it signs: its trusted comment holds "file:<name>" and
// "version:<a.b.c.d>" among its blank-separated fields (minisign -t "file:SnipdockTo.exe
// version:1.0.0.12"). Throws SignatureError unless the file is fileName and the version is
// version, so a genuine signature of another file or another version cannot stand in.
void CheckTrustedComment(const QByteArray& trustedComment, const QString& fileName, const QString& version);

// True when publicKey is a well-formed minisign Ed25519 public key.
bool IsValidPublicKey(const QString& publicKey);
