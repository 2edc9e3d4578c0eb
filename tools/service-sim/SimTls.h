// Test CA and loopback server certificate for the service simulator.
#pragma once

#include <string>
#include <vector>

namespace tarn::simtls {

struct TlsMaterial {
    std::string caPem;   // may be empty when the certificate came from elsewhere
    std::string certPem; // server certificate
    std::string keyPem;  // server private key
};

// Reuses ca.pem, server.pem and server-key.pem in dir when they are present, valid, belong
// together and name every address of extraIps; otherwise creates a new CA and server
// certificate (for loopback and extraIps) and writes them there.
bool loadOrCreate(const std::string& dir, TlsMaterial& out, std::string& error,
                  const std::vector<std::string>& extraIps = {});

// Reads ready-made files; caPath may be empty.
bool loadFiles(const std::string& certPath, const std::string& keyPath, const std::string& caPath,
               TlsMaterial& out, std::string& error);

bool readFile(const std::string& path, std::string& out);

} // namespace tarn::simtls
