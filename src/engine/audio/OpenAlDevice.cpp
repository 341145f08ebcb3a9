/*
 * Plays sources through OpenAL. Each AudioSource has an entry in voices_, keyed by its instance
 * id, with one lasting voice for its clip and one voice per sounding one-shot; finished voices go
 * to freeVoices_ for reuse. Clips are uploaded once into buffers_ and shared between sources.
 * Update runs each frame to carry volume and pitch to OpenAL and to bring the playback position
 * and the end of sounds back into the source. The entry points that touch OpenAL make this
 * device's context current first.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Probing ALSA on a machine without a sound card makes libasound print a page of errors on
// the terminal; the game says in one line of its own that it plays on the game clock. OpenAL
// loads libasound itself, so a handler set on the same library keeps the probe quiet; OpenAL's
// own log stays off too unless ALSOFT_LOGLEVEL asks for it.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietProbe() {
  // The final 0 means do not overwrite, so a level already set in the environment wins.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // The handle is kept and never closed, so the library stays loaded and the handler set on it
  // stays in force.
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}
}  // namespace

// Returns null when no device or context can be had, after undoing whatever was opened;
// AudioSystem then falls back to the game clock.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
  QuietProbe();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context));
}

OpenAlDevice::~OpenAlDevice() {
  MakeCurrent();
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source. FreeVoice detaches each one and moves it to freeVoices_, so the next loop deletes them
  // all.
  for (auto& [id, v] : voices_) {
    if (v.main) FreeVoice(v.main);
    for (unsigned s : v.shots) FreeVoice(s);
  }
  for (unsigned v : freeVoices_) alDeleteSources(1, &v);
  for (auto& [key, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
}

void OpenAlDevice::MakeCurrent() {
  // Several worlds (tests) may each hold a device; calls go to whichever context is current.
  if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

// Returns the clip's buffer, uploading it on first use, or 0 on failure. Failures are not
// remembered, so the next play tries again.
unsigned OpenAlDevice::BufferFor(const AudioClipPtr& clip) {
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
  const std::vector<float>& samples = clip->Samples();
  std::vector<int16_t> pcm(samples.size());
  // Turns floats into 16-bit samples: 1 becomes 32767, 0.5 becomes 16384 and -1 becomes -32767.
  // Values out of range are clamped, as the cast would otherwise overflow.
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float x) {
    if (!std::isfinite(x)) x = 0.f;
    return static_cast<int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f));
  });
  ALuint buffer = 0;
  // Clears any earlier error, so that the check below speaks only for this call.
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
               std::max(1, clip->sampleRate));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // The clip is held with its buffer so that its address cannot be reused by another clip.
  buffers_[clip.get()] = {clip, buffer};
  // Must follow the upload, because it empties the vector that `samples` refers to.
  clip->ReleaseSamples();  // OpenAL keeps its own copy of the sound
  return buffer;
}

// Gives a stopped voice with no buffer, from the pool if possible, or 0 when OpenAL has none left.
// The shortage is logged once per device.
unsigned OpenAlDevice::NewVoice() {
  if (!freeVoices_.empty()) {
    unsigned v = freeVoices_.back();
    freeVoices_.pop_back();
    return v;
  }
  ALuint v = 0;
  alGetError();
  alGenSources(1, &v);
  if (alGetError() != AL_NO_ERROR) {
    if (!voiceShortageLogged_) {
      Log::Error("Audio: out of OpenAL sources, some sounds are dropped");
      voiceShortageLogged_ = true;
    }
    return 0;
  }
  // Plain stereo: every voice sits on the listener.
  alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(v, AL_POSITION, 0.f, 0.f, 0.f);
  alSourcef(v, AL_ROLLOFF_FACTOR, 0.f);
  return v;
}

// Returns a voice to the pool; 0 is ignored. It is stopped first because OpenAL does not let the
// buffer of a playing source be changed.
void OpenAlDevice::FreeVoice(unsigned v) {
  if (!v) return;
  alSourceStop(v);
  alSourcei(v, AL_BUFFER, 0);
  alSourcei(v, AL_LOOPING, AL_FALSE);
  freeVoices_.push_back(v);
}

OpenAlDevice::Voices& OpenAlDevice::VoicesOf(AudioSource& s) { return voices_[s.instanceId()]; }

// Muting sets the gain to 0 and leaves the voice running, so the position moves on. A gain that is
// not finite becomes silence, a pitch that is not finite becomes normal speed.
void OpenAlDevice::ApplyParameters(unsigned voice, const AudioSource& s, float volumeScale) {
  const float gain = s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * volumeScale;
  alSourcef(voice, AL_GAIN, std::isfinite(gain) ? gain : 0.f);
  const float pitch = std::isfinite(s.pitch) ? std::max(0.f, s.pitch) : 1.f;
  alSourcef(voice, AL_PITCH, pitch);
}

void OpenAlDevice::Play(AudioSource& s) {
  MakeCurrent();
  Voices& v = VoicesOf(s);
  // A new Play replaces any earlier wait, whichever clip that was for.
  v.waiting.reset();
  if (s.clip && !s.clip->ready() && s.clip->beingMade()) {
    // Being made off the main thread: the source stays playing and Update starts it.
    if (v.main) alSourceStop(v.main);
    v.waiting = s.clip;
    return;
  }
  if (!v.main) v.main = NewVoice();
  const unsigned buffer = s.clip ? BufferFor(s.clip) : 0;
  if (!v.main || !buffer) {
    // Undoes the Playing state that AudioSource::Play set just before, so isPlaying does not
    // report a clip that makes no sound.
    s.state_ = AudioSource::State::Stopped;
    return;
  }
  alSourceStop(v.main);
  alSourcei(v.main, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v.main, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  ApplyParameters(v.main, s, 1.f);
  alSourceRewind(v.main);
  alSourcePlay(v.main);
}

// The main voice is only stopped and stays with the source for its next Play, while one-shot
// voices go back to the pool. The source clears its own list of shots after this call.
void OpenAlDevice::Stop(AudioSource& s) {
  MakeCurrent();
  auto it = voices_.find(s.instanceId());
  if (it == voices_.end()) return;
  it->second.waiting.reset();
  if (it->second.main) alSourceStop(it->second.main);
  for (unsigned shot : it->second.shots) FreeVoice(shot);
  it->second.shots.clear();
}

void OpenAlDevice::Pause(AudioSource& s) {
  MakeCurrent();
  auto it = voices_.find(s.instanceId());
  if (it == voices_.end()) return;
  // Relies on AudioSource::Pause having set the state and pausedShots_ before calling, as these
  // tell which voices to hold.
  if (it->second.main && s.state_ == AudioSource::State::Paused) alSourcePause(it->second.main);
  if (s.pausedShots_) {
    for (unsigned shot : it->second.shots) alSourcePause(shot);
  }
}

void OpenAlDevice::UnPause(AudioSource& s) {
  MakeCurrent();
  auto it = voices_.find(s.instanceId());
  if (it == voices_.end()) return;
  auto resume = [](unsigned voice) {
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Only paused voices are resumed: alSourcePlay would start a playing or finished voice again
    // from the beginning.
    if (state == AL_PAUSED) alSourcePlay(voice);
  };
  if (it->second.main) resume(it->second.main);
  for (unsigned shot : it->second.shots) resume(shot);
}

// shotIndex must be a valid index into oneShots_. On success the shot and the source's voice list
// both record the voice.
void OpenAlDevice::PlayOneShot(AudioSource& s, size_t shotIndex) {
  MakeCurrent();
  auto& shot = s.oneShots_[shotIndex];
  // A short effect being made off the main thread is dropped rather than waited for.
  const bool waits = shot.clip && !shot.clip->ready() && shot.clip->beingMade();
  const unsigned buffer = shot.clip && !waits ? BufferFor(shot.clip) : 0;
  const unsigned voice = buffer ? NewVoice() : 0;
  // Reached when there is no clip, it is still being made, the upload failed or no voice is left.
  // Erasing invalidates `shot`, so the function returns at once.
  if (!voice) {
    s.oneShots_.erase(s.oneShots_.begin() + static_cast<std::ptrdiff_t>(shotIndex));
    return;
  }
  shot.voice = voice;
  VoicesOf(s).shots.push_back(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(voice, AL_LOOPING, AL_FALSE);
  ApplyParameters(voice, s, shot.volumeScale);
  alSourcePlay(voice);
  // Started and then paused, because OpenAL ignores a pause on a source that has never played, and
  // UnPause resumes only voices in the paused state.
  if (s.pausedShots_) alSourcePause(voice);
}

void OpenAlDevice::Update(AudioSource& s, float, int64_t) {
  MakeCurrent();
  auto it = voices_.find(s.instanceId());
  if (it == voices_.end()) return;
  Voices& v = it->second;
  if (v.waiting) {
    // The wait is dropped if the source no longer plays or has been given another clip.
    if (s.state_ != AudioSource::State::Playing || s.clip != v.waiting) {
      v.waiting.reset();
    } else if (v.waiting->ready() || !v.waiting->beingMade()) {
      Play(s);  // made, or readied to be made cheaply here
    }
  }
  // Skipped while waiting: the main voice is silent then, and reading it as stopped would end a
  // source that has yet to start.
  if (v.main && !v.waiting) {
    alSourcei(v.main, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    ApplyParameters(v.main, s, 1.f);
    if (s.state_ == AudioSource::State::Playing) {
      ALint state = 0;
      alGetSourcei(v.main, AL_SOURCE_STATE, &state);
      // OpenAL reached the end by itself, so the source is told; otherwise its position is taken
      // from the real playback offset.
      if (state == AL_STOPPED || state == AL_INITIAL) {
        s.state_ = AudioSource::State::Stopped;
        s.position_ = 0.0;
      } else {
        ALfloat offset = 0.f;
        alGetSourcef(v.main, AL_SEC_OFFSET, &offset);
        s.position_ = offset;
      }
    }
  }
  auto& shots = s.oneShots_;
  for (auto& shot : shots) {
    if (!shot.voice) continue;
    ApplyParameters(shot.voice, s, shot.volumeScale);
    ALint state = 0;
    alGetSourcei(shot.voice, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      // The voice leaves the source's list before it enters the pool; otherwise a later Stop would
      // free it again while another sound might be using it.
      v.shots.erase(std::remove(v.shots.begin(), v.shots.end(), shot.voice), v.shots.end());
      FreeVoice(shot.voice);
      shot.voice = 0;
    }
  }
  shots.erase(std::remove_if(shots.begin(), shots.end(), [](const AudioSource::OneShot& o) { return o.voice == 0; }),
              shots.end());
}

// Works from the id alone, as the source no longer exists. Its clips' buffers stay in buffers_
// until the device is destroyed.
void OpenAlDevice::Release(uint64_t sourceId) {
  MakeCurrent();
  auto it = voices_.find(sourceId);
  if (it == voices_.end()) return;
  FreeVoice(it->second.main);
  for (unsigned shot : it->second.shots) FreeVoice(shot);
  voices_.erase(it);
}

void OpenAlDevice::SetListenerVolume(float v) {
  MakeCurrent();
  alListenerf(AL_GAIN, std::clamp(v, 0.f, 1.f));
}

}  // namespace engine
