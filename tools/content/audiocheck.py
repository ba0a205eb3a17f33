"""Measures the game's sound files as a player hears them.

  python3 tools/content/audiocheck.py [RES_DIR]     a table of every sound in sound.json

Per sound: the sample peak (dBFS); the loudness, an integrated measure after ITU-R BS.1770 (the
K-weighting curve, 400 ms blocks with 75 % overlap, the -70 LUFS absolute and -10 LU relative
gates; a sound shorter than one block is measured as one block of its own length, so a click is
rated by how loud it is while it sounds, not diluted by silence); the leading silence before the
sound first reaches -40 dBFS; how much of its energy lies above 10 kHz, where a 22 kHz file has
nothing but the folded-back harmonics of a naive oscillator and raw noise; its first and last
sample (a sound that starts or stops away from zero clicks). Music also gets its loop seam: the
step from the last sample back to the first, against the largest steps inside the piece, and the
silence that runs across the loop point.

MP3 files are decoded by the LAME decoder, which, like the game's decoder, drops the encoder's
delay and padding that the file's own header announces; what a decoder that ignores the header
would play first is worked out from that header.

The loudness also sets each sound's level when the content is built, so it is computed with the
portable arithmetic of detmath (the same samples on every machine); the other measures write
nothing and use the math module freely."""

import array
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

try:
    from . import detmath as dm
except ImportError:  # run as a script
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from content import detmath as dm

QUIET = 10 ** (-40 / 20)  # the level below which a millisecond counts as silence
HF_EDGE = 10000.0         # Hz; what lies above is measured as harsh highs
_ABSOLUTE_GATE = dm.exp((-70.0 + 0.691) / 10.0 * dm.LN10)


class Biquad:
    """A direct-form-I second-order filter (coefficients already divided by a0)."""

    def __init__(self, b0, b1, b2, a1, a2):
        self.c = (b0, b1, b2, a1, a2)

    def run(self, xs):
        b0, b1, b2, a1, a2 = self.c
        x1 = x2 = y1 = y2 = 0.0
        out = [0.0] * len(xs)
        for i, x in enumerate(xs):
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
        return out


def _tan(x):
    return dm.sin(x) / dm.cos(x)


def k_weighting(rate):
    """The two BS.1770 stages (a high shelf near 1.7 kHz, a high-pass near 38 Hz) for any rate,
    with portable arithmetic: the content tools normalise sounds with it."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = _tan(dm.PI * f0 / rate)
    vh = dm.db_to_gain(gain_db)
    vb = dm.exp(dm.log(vh) * 0.4996667741545416)
    a0 = 1 + k / q + k * k
    shelf = Biquad((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                   2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = _tan(dm.PI * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = Biquad(1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return [shelf, highpass]


def k_weighted(rate, xs):
    """xs through both K-weighting stages, in one pass (the same sums as running them in turn)."""
    shelf, highpass = k_weighting(rate)
    b0, b1, b2, a1, a2 = shelf.c
    c0, c1, c2, d1, d2 = highpass.c
    x1 = x2 = y1 = y2 = z1 = z2 = 0.0
    out = [0.0] * len(xs)
    for i, x in enumerate(xs):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        z = c0 * y + c1 * y1 + c2 * y2 - d1 * z1 - d2 * z2
        x2, x1 = x1, x
        y2, y1 = y1, y
        z2, z1 = z1, z
        out[i] = z
    return out


def butterworth_highpass(rate, edge, order=8):
    """A Butterworth high-pass of even order as a chain of biquads (bilinear transform)."""
    k = math.tan(math.pi * edge / rate)
    out = []
    for i in range(order // 2):
        q = 1.0 / (2 * math.cos(math.pi * (2 * i + 1) / (2 * order)))
        a0 = 1 + k / q + k * k
        out.append(Biquad(1 / a0, -2 / a0, 1 / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0))
    return out


def run_chain(chain, xs):
    for f in chain:
        xs = f.run(xs)
    return xs


def db(power_or_amp, power=False):
    if power_or_amp <= 0:
        return -math.inf
    return (10 if power else 20) * math.log10(power_or_amp)


def read_wav(path):
    """(rate, samples in -1..1): mono, or the mean of the channels."""
    with wave.open(path, 'rb') as w:
        rate, ch, width, n = w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        raise ValueError('%s: %d-bit samples; only 16-bit files are measured' % (path, width * 8))
    a = array.array('h')
    a.frombytes(raw)
    if sys.byteorder == 'big':
        a.byteswap()
    if ch == 1:
        return rate, [v / 32768.0 for v in a]
    return rate, [sum(a[i:i + ch]) / (ch * 32768.0) for i in range(0, len(a), ch)]


def decode_mp3(path, lame='lame'):
    """(rate, samples) of an MP3 file, decoded gaplessly by LAME."""
    tmp = tempfile.mkdtemp(prefix='tarbo-audiocheck-')
    try:
        out = os.path.join(tmp, 'decoded.wav')
        subprocess.run([lame, '--quiet', '--decode', path, out], check=True)
        return read_wav(out)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


_MP3_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
DECODER_DELAY = 529  # samples every MP3 decoder adds in front


def mp3_header(path):
    """What an MP3's first frame and its LAME header say: a dict with 'rate', 'frame' (samples
    per frame), 'tagged' (a Xing/Info frame with the LAME extension), 'delay' and 'padding'
    (samples the encoder added at each end; None without the tag)."""
    with open(path, 'rb') as f:
        data = f.read(4096)
    i = 0
    if data[:3] == b'ID3' and len(data) >= 10:
        i = 10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F))
        with open(path, 'rb') as f:
            f.seek(i)
            data = f.read(4096)
        i = 0
    if len(data) < 4 or data[0] != 0xFF or (data[1] & 0xE0) != 0xE0:
        raise ValueError('%s: no MPEG audio frame at the start' % path)
    version = (data[1] >> 3) & 3
    rate = _MP3_RATES[version][(data[2] >> 2) & 3]
    out = {'rate': rate, 'frame': 1152 if version == 3 else 576, 'tagged': False, 'delay': None, 'padding': None}
    head = data[:400]
    for tag in (b'Xing', b'Info'):
        k = head.find(tag)
        if k >= 0:
            lame = head.find(b'LAME', k)
            if lame >= 0 and lame + 24 <= len(head):
                b = head[lame + 21:lame + 24]
                out.update(tagged=True, delay=(b[0] << 4) | (b[1] >> 4), padding=((b[1] & 0x0F) << 8) | b[2])
    return out


def untagged_lead_ms(path, lead_ms):
    """The silence a decoder that ignores the LAME header plays first: the header's own silent
    frame, the encoder's delay and the decoder's, then the sound's own lead."""
    h = mp3_header(path)
    if not h['tagged']:
        return lead_ms
    return lead_ms + 1000.0 * (h['frame'] + h['delay'] + DECODER_DELAY) / h['rate']


def read_sound(path):
    return decode_mp3(path) if path.lower().endswith('.mp3') else read_wav(path)


def lufs_power(lufs):
    """The mean square of K-weighted samples that reads `lufs`."""
    return dm.exp((lufs + 0.691) / 10.0 * dm.LN10)


def gated_power(rate, xs):
    """The gated mean square of the K-weighted sound (see the module's note); 0 for silence."""
    if not xs:
        return 0.0
    w = k_weighted(rate, xs)
    block = min(len(w), int(0.4 * rate))
    hop = max(1, block // 4)
    sq = [0.0]
    acc = 0.0
    for v in w:
        acc += v * v
        sq.append(acc)
    powers = [(sq[i + block] - sq[i]) / block for i in range(0, len(w) - block + 1, hop)]
    kept = [p for p in powers if p > _ABSOLUTE_GATE]
    if not kept:
        return 0.0
    relative = sum(kept) / len(kept) / 10.0  # 10 LU below the mean of what passed
    kept = [p for p in kept if p > relative]
    return sum(kept) / len(kept)


def loudness(rate, xs):
    """Integrated loudness in LUFS; -inf for silence."""
    p = gated_power(rate, xs)
    return -0.691 + db(p, power=True) if p > 0 else -math.inf


def quiet_run(xs, rate, from_end=False):
    """Milliseconds of silence at the start (or end) of xs, in whole 1 ms windows."""
    step = max(1, rate // 1000)
    n = len(xs)
    ms = 0
    for k in range(0, n, step):
        window = xs[n - k - step:n - k] if from_end else xs[k:k + step]
        if not window or max(abs(v) for v in window) >= QUIET:
            break
        ms += 1
    return ms


def longest_quiet(xs, rate):
    """The longest silence anywhere in a loop, in whole 1 ms windows (it may run over the seam)."""
    step = max(1, rate // 1000)
    quiet = [max(abs(v) for v in xs[k:k + step]) < QUIET for k in range(0, len(xs) - step + 1, step)]
    if all(quiet):
        return len(quiet)
    best = run = 0
    for q in quiet + quiet:
        run = run + 1 if q else 0
        best = max(best, run)
    return best


def measure(rate, xs, loop=False):
    """The figures of one sound, as a dict (see the module's note)."""
    n = len(xs)
    peak = max((abs(v) for v in xs), default=0.0)
    energy = sum(v * v for v in xs)
    high = run_chain(butterworth_highpass(rate, HF_EDGE), xs) if HF_EDGE < rate / 2 else []
    hf = sum(v * v for v in high)
    m = {
        'seconds': n / rate,
        'peak_dbfs': db(peak),
        'rms_dbfs': db(math.sqrt(energy / n)) if n else -math.inf,
        'lufs': loudness(rate, xs),
        'lead_ms': quiet_run(xs, rate),
        'trail_ms': quiet_run(xs, rate, from_end=True),
        'hf_db': db(hf / energy, power=True) if energy > 0 else -math.inf,
        'first_dbfs': db(abs(xs[0])) if n else -math.inf,
        'last_dbfs': db(abs(xs[-1])) if n else -math.inf,
    }
    if loop and n > 2:
        steps = sorted(abs(xs[i + 1] - xs[i]) for i in range(n - 1))
        typical = steps[int(0.999 * (len(steps) - 1))]
        m['seam_step'] = abs(xs[0] - xs[-1])
        m['seam_vs_inside'] = m['seam_step'] / typical if typical > 0 else math.inf
        m['seam_silence_ms'] = m['lead_ms'] + m['trail_ms']
        m['longest_quiet_ms'] = longest_quiet(xs, rate)
    return m


def sound_list(res_dir):
    import json
    with open(os.path.join(res_dir, 'sound.json')) as f:
        d = json.load(f)
    return [(name, path) for name, path in d.items()]


def is_music(name):
    return name.startswith('bg_music')


def _measure_entry(job):
    res_dir, name, path = job
    full = os.path.join(res_dir, path)
    rate, xs = read_sound(full)
    m = measure(rate, xs, loop=is_music(name))
    if path.lower().endswith('.mp3'):
        m['untagged_lead_ms'] = untagged_lead_ms(full, m['lead_ms'])
    return name, path, m


def measure_all(res_dir, workers=4):
    """[(name, file, figures)] for every sound of res_dir/sound.json, and the MP3 coin burst,
    measured by up to `workers` processes (the long music files dominate)."""
    entries = sound_list(res_dir)
    extra = 'sfx/sfx_collect_coin.mp3'
    if os.path.exists(os.path.join(res_dir, extra)) and extra not in {p for _, p in entries}:
        entries.append((extra, extra))
    jobs = [(res_dir, name, path) for name, path in entries]
    # the longest first, so that no worker is left with one at the end
    jobs.sort(key=lambda j: -os.path.getsize(os.path.join(res_dir, j[2])))
    if workers > 1:
        import multiprocessing
        with multiprocessing.get_context('fork').Pool(workers) as pool:
            done = pool.map(_measure_entry, jobs, chunksize=1)
    else:
        done = [_measure_entry(j) for j in jobs]
    order = {name: k for k, (name, _) in enumerate(entries)}
    return sorted(done, key=lambda r: order[r[0]])


def fmt(v, width=7, places=1):
    if v == -math.inf:
        return '-inf'.rjust(width)
    return ('%.*f' % (places, v)).rjust(width)


def table(results):
    cols = '%-26s %6s %7s %7s %7s %6s %7s %7s %7s %7s %7s %7s'
    lines = [cols % ('sound', 'sec', 'peak', 'rms', 'LUFS', 'lead', '>10k', 'first', 'last', 'seam', 'gap', 'hole'),
             cols % ('', 's', 'dBFS', 'dBFS', '', 'ms', 'dB', 'dBFS', 'dBFS', 'x', 'ms', 'ms')]
    for name, _, m in results:
        seam = fmt(m['seam_vs_inside'], 7, 2) if 'seam_vs_inside' in m else ''
        gap = '%d' % m['seam_silence_ms'] if 'seam_silence_ms' in m else ''
        hole = '%d' % m['longest_quiet_ms'] if 'longest_quiet_ms' in m else ''
        lines.append(cols % (name, '%.2f' % m['seconds'], fmt(m['peak_dbfs']), fmt(m['rms_dbfs']), fmt(m['lufs']),
                             m['lead_ms'], fmt(m['hf_db']), fmt(m['first_dbfs']), fmt(m['last_dbfs']), seam.strip(),
                             gap, hole))
        if 'untagged_lead_ms' in m:
            lines.append('  %s: %.0f ms of silence first for a decoder that ignores its LAME header' % (
                name, m['untagged_lead_ms']))
    return '\n'.join(lines)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    res = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(here)), 'data', 'res')
    print(table(measure_all(res)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
