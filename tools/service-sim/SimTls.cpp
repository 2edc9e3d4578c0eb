/*
 * Creates, checks, stores and loads the TLS material the simulator serves with. loadOrCreate holds
 * an exclusive flock on a .lock file in the directory while it reads the three PEM files, and it
 * keeps them only if usable accepts them. Otherwise generate makes a fresh P-256 CA and a server
 * certificate signed by it, and each file is written under a temporary name and then renamed into
 * place. loadFiles takes ready-made files instead and checks only that the certificate and key
 * match. OpenSSL objects live in unique_ptrs with the Free deleter, so every early return releases
 * them.
 */
#include "SimTls.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn::simtls {
namespace {

// Gives one operator() overload per OpenSSL type, so Ptr<T> picks the matching free function by
// overload resolution.
struct Free {
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T> using Ptr = std::unique_ptr<T, Free>;

// Takes the oldest queued error and clears the rest of the queue, so a later call cannot report a
// stale error. With an empty queue it returns what unchanged.
std::string opensslError(const std::string& what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return what;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return what + ": " + buf;
}

// Returns null when the BIO cannot be made or the text holds no PEM certificate. Only the first
// certificate in pem is read.
Ptr<X509> parseCert(const std::string& pem) {
    Ptr<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Ptr<X509>(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Ptr<EVP_PKEY> parseKey(const std::string& pem) {
    Ptr<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Ptr<EVP_PKEY>(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                             : nullptr);
}

// BIO_get_mem_data only points data at the BIO's own buffer, so the text is copied into a string
// before the caller frees the BIO.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(len));
}

std::string certPem(X509* cert) {
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioText(bio.get());
}

std::string keyPem(EVP_PKEY* key) {
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    // The null cipher and callback write the key unencrypted, so the server can load it without a
    // passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

// Makes an EC key on the P-256 curve. It returns null if any step fails, and ctx is freed either
// way.
Ptr<EVP_PKEY> generateKey() {
    Ptr<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) <= 0 ||
        EVP_PKEY_keygen(ctx.get(), &key) <= 0)
        return nullptr;
    return Ptr<EVP_PKEY>(key);
}

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer supplies the key id for the authority key identifier, and cert is the subject
    // whose public key gives the subject key identifier.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Ptr<X509_EXTENSION> ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool setName(X509* cert, const char* commonName) {
    X509_NAME* name = X509_get_subject_name(cert);
    auto add = [name](const char* field, const char* value) {
        return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(value), -1, -1,
                                          0) == 1;
    };
    // The subject gets O and then CN, each appended at the end of the name.
    return add("O", "Tarn VPN test") && add("CN", commonName);
}

// issuer/issuerKey null: self-signed.
Ptr<X509> makeCert(EVP_PKEY* key, const char* commonName, long days, X509* issuer,
                   EVP_PKEY* issuerKey, bool isCa, const std::vector<std::string>& extraIps = {}) {
    Ptr<X509> cert(X509_new());
    Ptr<BIGNUM> serial(BN_new());
    // 127 random bits keep the serial positive and well under the 20-octet limit.
    if (!cert || !serial || !BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY))
        return nullptr;
    // Version value 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
    // Backdated an hour so a slightly slow client clock still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // Lifetime in seconds. For example, 3650 days gives 315,360,000 seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400L);
    X509_set_pubkey(cert.get(), key);
    if (!setName(cert.get(), commonName))
        return nullptr;
    // For a self-signed certificate the signer is the certificate itself, so its issuer name
    // equals its own subject.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // The subject key identifier comes first because, for a self-signed certificate, keyid:always
    // reads the key id from the signer, which is this same certificate.
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        std::string names = "IP:127.0.0.1,IP:::1,DNS:localhost";
        for (const std::string& ip : extraIps)
            names += ",IP:" + ip;
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage,
                          "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, names.c_str());
    }
    // Signs with issuerKey when one is given, and otherwise with the certificate's own key.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

// Both keys exist before any certificate is made, and the server certificate is made only if the
// CA succeeded. The CA lasts 3650 days and the server certificate 730. out is filled only on
// success.
bool generate(TlsMaterial& out, std::string& error, const std::vector<std::string>& extraIps) {
    auto caKey = generateKey();
    auto serverKey = generateKey();
    if (!caKey || !serverKey) {
        error = opensslError("key generation failed");
        return false;
    }
    auto ca =
        makeCert(caKey.get(), "Tarn VPN service simulator test CA", 3650, nullptr, nullptr, true);
    auto server =
        ca ? makeCert(serverKey.get(), "127.0.0.1", 730, ca.get(), caKey.get(), false, extraIps)
           : nullptr;
    if (!server) {
        error = opensslError("certificate creation failed");
        return false;
    }
    out.caPem = certPem(ca.get());
    out.certPem = certPem(server.get());
    out.keyPem = keyPem(serverKey.get());
    return true;
}

// A set is reused only when it still works for at least another day and names every address.
bool usable(const TlsMaterial& m, const std::vector<std::string>& extraIps) {
    auto ca = parseCert(m.caPem);
    auto cert = parseCert(m.certPem);
    auto key = parseKey(m.keyPem);
    bool ok = false;
    // If any of the three fails to parse, ok stays false and the caller regenerates.
    if (ca && cert && key) {
        // The key must match the certificate, the certificate must be signed by this CA, and both
        // certificates must expire later than now plus 86400 seconds.
        time_t tomorrow = time(nullptr) + 86400;
        ok = X509_check_private_key(cert.get(), key.get()) == 1 &&
             X509_verify(cert.get(), X509_get0_pubkey(ca.get())) == 1 &&
             X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) > 0 &&
             X509_cmp_time(X509_get0_notAfter(ca.get()), &tomorrow) > 0;
        // A single extra address absent from the certificate's IP names makes the whole set
        // unusable.
        for (const std::string& ip : extraIps)
            ok = ok && X509_check_ip_asc(cert.get(), ip.c_str(), 0) == 1;
    }
    // Clears errors from failed checks so they do not turn up in a later opensslError message.
    ERR_clear_error();
    return ok;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& data, mode_t mode) {
    std::string tmp = path.string() + ".tmp";
    // The data goes to path.tmp first and rename then replaces path in one step, so a reader never
    // sees a half-written file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // A single write call; a short write counts as failure, and the target file is left untouched.
    bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    // close runs even after a failed write, so the descriptor is never leaked.
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace

// Reads the whole file as bytes. It returns false only when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool loadOrCreate(const std::string& dir, TlsMaterial& out, std::string& error,
                  const std::vector<std::string>& extraIps) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Also succeeds when the directory already exists.
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    const fs::path base(dir);
    // Two simulators starting at once on the same directory must not mix their halves.
    int lockFd = ::open((base / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // If the lock file cannot be opened, the code goes on without the lock.
    if (lockFd >= 0)
        ::flock(lockFd, LOCK_EX);

    TlsMaterial m;
    // Short-circuits, so reading stops at the first missing file.
    bool ok = readFile((base / "ca.pem").string(), m.caPem) &&
              readFile((base / "server.pem").string(), m.certPem) &&
              readFile((base / "server-key.pem").string(), m.keyPem) && usable(m, extraIps);
    if (!ok) {
        ok = generate(m, error, extraIps);
        // The files are written key first, then certificate, then CA. If a write fails partway,
        // the files on disk no longer pair, so usable rejects them on the next start and the set
        // is regenerated.
        if (ok && !(writeFileAtomically(base / "server-key.pem", m.keyPem, 0600) &&
                    writeFileAtomically(base / "server.pem", m.certPem, 0644) &&
                    writeFileAtomically(base / "ca.pem", m.caPem, 0644))) {
            error = "cannot write certificates to " + dir;
            ok = false;
        }
    }
    // The lock covers reading, generating and writing.
    if (lockFd >= 0)
        ::close(lockFd); // releases the lock
    // out changes only on success.
    if (ok)
        out = m;
    return ok;
}

bool loadFiles(const std::string& certPath, const std::string& keyPath, const std::string& caPath,
               TlsMaterial& out, std::string& error) {
    TlsMaterial m;
    // An empty caPath leaves caPem empty.
    if (!readFile(certPath, m.certPem) || !readFile(keyPath, m.keyPem) ||
        (!caPath.empty() && !readFile(caPath, m.caPem))) {
        error = "cannot read the given certificate files";
        return false;
    }
    auto cert = parseCert(m.certPem);
    auto key = parseKey(m.keyPem);
    // Only the pairing is checked here, not expiry or any chain.
    if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) {
        error = opensslError("the given certificate and key do not form a pair");
        return false;
    }
    out = m;
    return true;
}

} // namespace tarn::simtls
