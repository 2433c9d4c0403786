/* MD5 message digest, written from the description in RFC 1321. */
#include "md5.h"

#include <stddef.h>
#include <string.h>

_Static_assert(sizeof(MD5_CTX) == 88, "MD5_CTX must stay 88 bytes");
_Static_assert(offsetof(MD5_CTX, count) == 16, "count follows state");
_Static_assert(offsetof(MD5_CTX, buffer) == 24, "buffer follows count");

/* The four auxiliary functions of the rounds. F selects bits with one
 * operation less than (x & y) | (~x & z). G adds its two halves, which have
 * no bit in common, so the half without x (the newest value) can be computed
 * before x is ready. */
#define F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define G(x, y, z) (((x) & (z)) + ((y) & ~(z)))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))

#define ROTL(x, s) (((x) << (s)) | ((x) >> (32 - (s))))

/* One step: a = b + ((a + f(b, c, d) + x + t) <<< s), with the input word
 * and constant added first since they do not wait for b, c, d. */
#define STEP(f, a, b, c, d, x, t, s) \
    (a) += (x) + (uint32_t)(t); \
    (a) += f((b), (c), (d)); \
    (a) = ROTL((a), (s)) + (b)

/* Little-endian 32-bit load, whatever the host byte order. */
#define LOAD32(p) \
    ((uint32_t)(p)[0] | (uint32_t)(p)[1] << 8 | (uint32_t)(p)[2] << 16 | (uint32_t)(p)[3] << 24)

/* Transforms `blocks` consecutive 64-byte blocks into state. */
static void md5_blocks(uint32_t state[4], const unsigned char *p, size_t blocks)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    for (; blocks > 0; --blocks, p += 64) {
        const uint32_t x0 = LOAD32(p), x1 = LOAD32(p + 4), x2 = LOAD32(p + 8),
                       x3 = LOAD32(p + 12), x4 = LOAD32(p + 16), x5 = LOAD32(p + 20),
                       x6 = LOAD32(p + 24), x7 = LOAD32(p + 28), x8 = LOAD32(p + 32),
                       x9 = LOAD32(p + 36), x10 = LOAD32(p + 40), x11 = LOAD32(p + 44),
                       x12 = LOAD32(p + 48), x13 = LOAD32(p + 52), x14 = LOAD32(p + 56),
                       x15 = LOAD32(p + 60);
        const uint32_t aa = a, bb = b, cc = c, dd = d;

        /* Round 1 */
        STEP(F, a, b, c, d, x0, 0xd76aa478, 7);
        STEP(F, d, a, b, c, x1, 0xe8c7b756, 12);
        STEP(F, c, d, a, b, x2, 0x242070db, 17);
        STEP(F, b, c, d, a, x3, 0xc1bdceee, 22);
        STEP(F, a, b, c, d, x4, 0xf57c0faf, 7);
        STEP(F, d, a, b, c, x5, 0x4787c62a, 12);
        STEP(F, c, d, a, b, x6, 0xa8304613, 17);
        STEP(F, b, c, d, a, x7, 0xfd469501, 22);
        STEP(F, a, b, c, d, x8, 0x698098d8, 7);
        STEP(F, d, a, b, c, x9, 0x8b44f7af, 12);
        STEP(F, c, d, a, b, x10, 0xffff5bb1, 17);
        STEP(F, b, c, d, a, x11, 0x895cd7be, 22);
        STEP(F, a, b, c, d, x12, 0x6b901122, 7);
        STEP(F, d, a, b, c, x13, 0xfd987193, 12);
        STEP(F, c, d, a, b, x14, 0xa679438e, 17);
        STEP(F, b, c, d, a, x15, 0x49b40821, 22);

        /* Round 2 */
        STEP(G, a, b, c, d, x1, 0xf61e2562, 5);
        STEP(G, d, a, b, c, x6, 0xc040b340, 9);
        STEP(G, c, d, a, b, x11, 0x265e5a51, 14);
        STEP(G, b, c, d, a, x0, 0xe9b6c7aa, 20);
        STEP(G, a, b, c, d, x5, 0xd62f105d, 5);
        STEP(G, d, a, b, c, x10, 0x02441453, 9);
        STEP(G, c, d, a, b, x15, 0xd8a1e681, 14);
        STEP(G, b, c, d, a, x4, 0xe7d3fbc8, 20);
        STEP(G, a, b, c, d, x9, 0x21e1cde6, 5);
        STEP(G, d, a, b, c, x14, 0xc33707d6, 9);
        STEP(G, c, d, a, b, x3, 0xf4d50d87, 14);
        STEP(G, b, c, d, a, x8, 0x455a14ed, 20);
        STEP(G, a, b, c, d, x13, 0xa9e3e905, 5);
        STEP(G, d, a, b, c, x2, 0xfcefa3f8, 9);
        STEP(G, c, d, a, b, x7, 0x676f02d9, 14);
        STEP(G, b, c, d, a, x12, 0x8d2a4c8a, 20);

        /* Round 3 */
        STEP(H, a, b, c, d, x5, 0xfffa3942, 4);
        STEP(H, d, a, b, c, x8, 0x8771f681, 11);
        STEP(H, c, d, a, b, x11, 0x6d9d6122, 16);
        STEP(H, b, c, d, a, x14, 0xfde5380c, 23);
        STEP(H, a, b, c, d, x1, 0xa4beea44, 4);
        STEP(H, d, a, b, c, x4, 0x4bdecfa9, 11);
        STEP(H, c, d, a, b, x7, 0xf6bb4b60, 16);
        STEP(H, b, c, d, a, x10, 0xbebfbc70, 23);
        STEP(H, a, b, c, d, x13, 0x289b7ec6, 4);
        STEP(H, d, a, b, c, x0, 0xeaa127fa, 11);
        STEP(H, c, d, a, b, x3, 0xd4ef3085, 16);
        STEP(H, b, c, d, a, x6, 0x04881d05, 23);
        STEP(H, a, b, c, d, x9, 0xd9d4d039, 4);
        STEP(H, d, a, b, c, x12, 0xe6db99e5, 11);
        STEP(H, c, d, a, b, x15, 0x1fa27cf8, 16);
        STEP(H, b, c, d, a, x2, 0xc4ac5665, 23);

        /* Round 4 */
        STEP(I, a, b, c, d, x0, 0xf4292244, 6);
        STEP(I, d, a, b, c, x7, 0x432aff97, 10);
        STEP(I, c, d, a, b, x14, 0xab9423a7, 15);
        STEP(I, b, c, d, a, x5, 0xfc93a039, 21);
        STEP(I, a, b, c, d, x12, 0x655b59c3, 6);
        STEP(I, d, a, b, c, x3, 0x8f0ccc92, 10);
        STEP(I, c, d, a, b, x10, 0xffeff47d, 15);
        STEP(I, b, c, d, a, x1, 0x85845dd1, 21);
        STEP(I, a, b, c, d, x8, 0x6fa87e4f, 6);
        STEP(I, d, a, b, c, x15, 0xfe2ce6e0, 10);
        STEP(I, c, d, a, b, x6, 0xa3014314, 15);
        STEP(I, b, c, d, a, x13, 0x4e0811a1, 21);
        STEP(I, a, b, c, d, x4, 0xf7537e82, 6);
        STEP(I, d, a, b, c, x11, 0xbd3af235, 10);
        STEP(I, c, d, a, b, x2, 0x2ad7d2bb, 15);
        STEP(I, b, c, d, a, x9, 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }

    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

/* Zeroes memory in a way the compiler may not drop as a dead store. */
static void wipe(void *p, size_t n)
{
    volatile unsigned char *v = (volatile unsigned char *)p;
    while (n--)
        *v++ = 0;
}

void MD5_CALL MD5Init(MD5_CTX *context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5_CALL MD5Update(MD5_CTX *context, const unsigned char *input, unsigned int inputLen)
{
    if (inputLen == 0)
        return;

    /* Bytes already waiting in the buffer, then the 64-bit bit count. */
    unsigned int index = (unsigned int)(context->count[0] >> 3) & 0x3f;
    const uint32_t bits = (uint32_t)inputLen << 3;
    context->count[0] += bits;
    if (context->count[0] < bits)
        context->count[1]++;
    context->count[1] += (uint32_t)inputLen >> 29;

    const unsigned int partLen = 64 - index;
    if (index != 0) {
        if (inputLen < partLen) {
            memcpy(&context->buffer[index], input, inputLen);
            return;
        }
        memcpy(&context->buffer[index], input, partLen);
        md5_blocks(context->state, context->buffer, 1);
        input += partLen;
        inputLen -= partLen;
    }

    /* Whole blocks straight from the input, the rest into the buffer. */
    md5_blocks(context->state, input, inputLen / 64);
    memcpy(context->buffer, input + (inputLen & ~63u), inputLen & 63u);
}

void MD5_CALL MD5Final(unsigned char digest[16], MD5_CTX *context)
{
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = (unsigned char)(context->count[i / 4] >> (8 * (i % 4)));

    /* Pad with 0x80 and zeros to 56 bytes modulo 64, then the bit count. */
    static const unsigned char padding[64] = { 0x80 };
    const unsigned int index = (unsigned int)(context->count[0] >> 3) & 0x3f;
    const unsigned int padLen = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, padding, padLen);
    MD5Update(context, bits, 8);

    for (int i = 0; i < 16; ++i)
        digest[i] = (unsigned char)(context->state[i / 4] >> (8 * (i % 4)));

    wipe(context, sizeof *context);
}

char *MD5_CALL MDString(const char *data, unsigned int len)
{
    static char text[33];
    static const char hex[] = "0123456789abcdef";

    MD5_CTX context;
    unsigned char digest[16];
    MD5Init(&context);
    MD5Update(&context, (const unsigned char *)data, len);
    MD5Final(digest, &context);

    for (int i = 0; i < 16; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return text;
}
