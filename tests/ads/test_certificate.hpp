/*
 * Makes a throwaway P-256 certificate with OpenSSL and writes it and its key as two PEM files,
 * whose paths it returns. Any failure it detects is thrown as a runtime_error.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "local_server.hpp"

namespace adstest {

// Writes a fresh self-signed certificate for 127.0.0.1, valid for an hour, and its key into
// `folder`: what an https test server serves and what its client is told to trust.
inline TlsFiles writeTestCertificate(const std::filesystem::path& folder) {
  // Each handle carries its OpenSSL free function, so the throws below release what was already
  // made.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  if (!key || !certificate) {
    throw std::runtime_error("cannot make a test certificate");
  }
  X509* cert = certificate.get();
  // Version numbers count from zero: 2 means X.509 v3, which extensions need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts a minute in the past, so the certificate is already valid when it is used at once.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject makes it self-signed; the context below names cert in both roles for
  // the same reason.
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers all fields set above.
  if (X509_sign(cert, key.get(), EVP_sha256()) == 0) {
    throw std::runtime_error("cannot sign the test certificate");
  }

  TlsFiles files{(folder / "test-cert.pem").string(), (folder / "test-key.pem").string()};
  std::unique_ptr<FILE, decltype(&std::fclose)> certOut(std::fopen(files.certificate.c_str(), "w"),
                                                        std::fclose);
  std::unique_ptr<FILE, decltype(&std::fclose)> keyOut(std::fopen(files.key.c_str(), "w"),
                                                       std::fclose);
  if (!certOut || !keyOut || PEM_write_X509(certOut.get(), cert) == 0 ||
      PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 0) {
    throw std::runtime_error("cannot write the test certificate");
  }
  // Leaving the function closes both files, which flushes them before the caller can open them.
  return files;
}

}  // namespace adstest
