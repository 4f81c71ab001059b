/*
 * Checks that a downloaded build was signed with the configured key and that the signature was
 * made for this very file and version. VerifyBuildSignature parses the key and the four-line
 * signature text, checks one signature over the build and a second over the trusted comment, and
 * returns that comment. CheckTrustedComment then reads the file and version fields from it; it
 * does no cryptography itself, so it must be given the comment VerifyBuildSignature returned. Each
 * refusal is thrown as a SignatureError.
 */
#include "updater/Signature.h"

#include <QList>
#include <QStringList>
#include <sodium.h>

namespace {

// Byte counts of the decoded parts: a public key is 2 + 8 + 32 = 42 bytes, a signature block 2 + 8
// + 64 = 74.
constexpr qsizetype KeyIdSize = 8;
constexpr qsizetype PublicKeySize = crypto_sign_PUBLICKEYBYTES; // 32
constexpr qsizetype SignatureSize = crypto_sign_BYTES;          // 64
constexpr qsizetype PrehashSize = crypto_generichash_BYTES_MAX; // 64, BLAKE2b-512

const QByteArray UntrustedPrefix = QByteArrayLiteral("untrusted comment: ");
// The trailing blank belongs to the prefix: it is cut off with it and is not part of the signed
// comment.
const QByteArray TrustedPrefix = QByteArrayLiteral("trusted comment: ");

struct PublicKey {
    QByteArray keyId;
    QByteArray key;
};

// Outer white space is tolerated, but a foreign character inside gives nullopt instead of being
// skipped.
std::optional<QByteArray> decodeBase64(const QByteArray& text) {
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

// Takes the base64 line alone; with the comment line of a key file in front, decoding fails. The
// exact size check lets verify() rely on a 32-byte key.
std::optional<PublicKey> parsePublicKey(const QString& text) {
    const auto raw = decodeBase64(text.trimmed().toLatin1());
    if (!raw || raw->size() != 2 + KeyIdSize + PublicKeySize || !raw->startsWith("Ed"))
        return std::nullopt;
    return PublicKey{raw->mid(2, KeyIdSize), raw->mid(2 + KeyIdSize, PublicKeySize)};
}

// sodium_init returns 1 when the library is already set up, so only a negative result is a failure
// and repeated calls are fine.
void ensureSodium() {
    if (sodium_init() < 0)
        throw SignatureError(QStringLiteral("The signature check is not available."));
}

// libsodium reads 64 signature bytes and 32 key bytes without being told a length, so callers must
// have checked both sizes.
bool verify(const QByteArray& signature, const QByteArray& message, const QByteArray& key) {
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

} // namespace

bool IsValidPublicKey(const QString& publicKey) {
    return parsePublicKey(publicKey).has_value();
}

QByteArray VerifyBuildSignature(const QByteArray& data, const QByteArray& signatureFile, const QString& publicKey) {
    if (publicKey.trimmed().isEmpty())
        throw SignatureError(
            QStringLiteral("No update signing key is configured, so the new version cannot be installed."));
    const auto key = parsePublicKey(publicKey);
    if (!key)
        throw SignatureError(QStringLiteral(
            "The configured update signing key is not a valid minisign public key; nothing was installed."));
    if (signatureFile.trimmed().isEmpty())
        throw SignatureError(QStringLiteral("The new version has no signature; it was not installed."));

    const QString malformed = QStringLiteral("The signature of the new version is malformed; it was not installed.");
    QList<QByteArray> lines = signatureFile.split('\n');
    for (QByteArray& line : lines) {
        // A carriage return left on the trusted comment would count as signed text and make the
        // second check fail.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // A final line break yields a fifth, empty element, so more than four lines are accepted and
    // the rest is ignored.
    if (lines.size() < 4 || !lines[0].startsWith(UntrustedPrefix) || !lines[2].startsWith(TrustedPrefix))
        throw SignatureError(malformed);
    const auto signatureBlock = decodeBase64(lines[1]);
    const auto globalSignature = decodeBase64(lines[3]);
    if (!signatureBlock || signatureBlock->size() != 2 + KeyIdSize + SignatureSize || !globalSignature ||
        globalSignature->size() != SignatureSize)
        throw SignatureError(malformed);

    const QByteArray algorithm = signatureBlock->left(2);
    const QByteArray keyId = signatureBlock->mid(2, KeyIdSize);
    const QByteArray signature = signatureBlock->mid(2 + KeyIdSize, SignatureSize);
    if (algorithm != "Ed" && algorithm != "ED")
        throw SignatureError(malformed);
    // Comparing ids first gives a clearer message than a mismatch; the checks below use the
    // configured key in any case.
    if (keyId != key->keyId)
        throw SignatureError(QStringLiteral(
            "The new version was signed with another key than the configured one; it was not installed."));

    ensureSodium();
    QByteArray message = data;
    // For "ED" the signature covers the 64-byte hash of the build, for "Ed" the build itself.
    if (algorithm == "ED") {
        QByteArray digest(PrehashSize, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()),
                           reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()), nullptr, 0);
        message = digest;
    }
    const QString mismatch =
        QStringLiteral("The signature of the new version does not match its content; it was not installed.");
    if (!verify(signature, message, key->key))
        throw SignatureError(mismatch);
    // The trusted comment is signed together with the signature itself.
    QByteArray trustedComment = lines[2].mid(TrustedPrefix.size());
    // The signed bytes are the 64 of the first signature followed by the comment, so a comment
    // taken from another signature file does not verify.
    if (!verify(*globalSignature, signature + trustedComment, key->key))
        throw SignatureError(mismatch);
    return trustedComment;
}

void CheckTrustedComment(const QByteArray& trustedComment, const QString& fileName, const QString& version) {
    QStringList signedFiles;
    QStringList signedVersions;
    const QStringList fields = QString::fromUtf8(trustedComment).simplified().split(QLatin1Char(' '));
    for (const QString& field : fields) {
        if (field.startsWith(QLatin1String("file:")))
            signedFiles << field.mid(5);
        else if (field.startsWith(QLatin1String("version:")))
            signedVersions << field.mid(8);
    }
    // A field named twice could say two things; neither is believed.
    const QString signedFile = signedFiles.size() == 1 ? signedFiles.first() : QString();
    const QString signedVersion = signedVersions.size() == 1 ? signedVersions.first() : QString();
    if (signedVersion.isEmpty())
        throw SignatureError(QStringLiteral(
            "The signature of the new version does not name its version (version:...); it was not installed."));
    if (signedVersion != version)
        throw SignatureError(
            QStringLiteral("The signature is for version %1, not for the offered version %2; it was not installed.")
                .arg(signedVersion, version));
    if (signedFile != fileName)
        throw SignatureError(
            QStringLiteral("The signature is for the file \"%1\", not for \"%2\"; it was not installed.")
                .arg(signedFile, fileName));
}
