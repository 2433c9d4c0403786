/* MD5 message digest (RFC 1321) exported by md5.dll / libcorvane-md5.so.
 *
 *     MD5_CTX ctx;
 *     unsigned char digest[16];
 *     MD5Init(&ctx);
 *     MD5Update(&ctx, data, len);      any number of times, len may be 0
 *     MD5Final(digest, &ctx);          also wipes ctx; MD5Init before reuse
 *
 *     MDString("abc", 3)  ->  "900150983cd24fb0d6963f7d28e17f72"
 *
 * MDString returns the address of one static 33-byte text that every call
 * overwrites; copy it before the next call (from any thread).
 */
#ifndef MD5_H
#define MD5_H

#include <stdint.h>

/* The exported functions use the Windows standard calling convention
 * (callee pops its arguments) on 32-bit Windows; elsewhere the platform's
 * only C convention. */
#if defined(_WIN32)
#define MD5_CALL __stdcall
#else
#define MD5_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The RFC 1321 context: 88 bytes, laid out as below. */
typedef struct MD5_CTX {
    uint32_t state[4];       /* chaining values A, B, C, D */
    uint32_t count[2];       /* bits hashed so far, modulo 2^64, low word first */
    unsigned char buffer[64]; /* input not yet transformed */
} MD5_CTX;

void MD5_CALL MD5Init(MD5_CTX *context);
void MD5_CALL MD5Update(MD5_CTX *context, const unsigned char *input, unsigned int inputLen);
void MD5_CALL MD5Final(unsigned char digest[16], MD5_CTX *context);
char *MD5_CALL MDString(const char *data, unsigned int len);

#ifdef __cplusplus
}
#endif

#endif /* MD5_H */
