<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The "redis" object of the agent's configuration file, checked:
 *
 *     "redis": {
 *       "host": "10.0.0.5", "port": 6379,      or "socket": "/run/redis/redis.sock"
 *       "password": "...",                     or ["user", "password"] (an ACL user)
 *       "tls": {"cafile": "/etc/ssl/redis-ca.pem"},   PHP's ssl context options; TLS when present
 *       "database": 0,
 *       "prefix": "moorlantern:shop:",         the keys' names start with it
 *       "connectTimeout": 50, "readTimeout": 50,      milliseconds
 *       "resultsMaxLength": 10000,             XADD MAXLEN ~ of the results stream
 *       "client": "redis" | "predis",          by default the redis extension when loaded, else Predis
 *       "predis": "/usr/share/php/Predis"      the folder of Predis's classes
 *     }
 *
 * The password and the TLS options go to the client as they are; the
 * password is never written anywhere (redact() takes it out of the
 * clients' messages).
 */
final class RedisOptions
{
    public const EXTENSION = 'redis';
    public const PREDIS = 'predis';
    public const DEFAULT_CONNECT_MS = 50;
    public const DEFAULT_READ_MS = 50;
    public const DEFAULT_RESULTS_MAX_LENGTH = 10000;
    public const DEFAULT_PREFIX = 'moorlantern:';
    public const DEFAULT_PREDIS = '/usr/share/php/Predis';
    /**
     * SecretValues's mark, its own: redact() runs while a snapshot fires (a
     * refused claim), where the agent may load no class and so would call
     * the application's autoloader.
     */
    public const REDACTED = '[redacted]';
    /**
     * Predis's classes that the agent's calls use, parents first: loaded
     * from their files, with no autoloader, before the application runs
     * (a snapshot claims its capture while it fires, inside the
     * application's code).
     */
    private const PREDIS_CLASSES = ['ClientInterface', 'Client', 'Configuration/OptionsInterface',
        'Configuration/Options', 'Configuration/OptionInterface', 'Configuration/ConnectionFactoryOption',
        'Connection/FactoryInterface', 'Connection/Factory', 'Connection/ParametersInterface', 'Connection/Parameters',
        'Connection/ConnectionInterface', 'Connection/NodeConnectionInterface', 'Connection/AbstractConnection',
        'Connection/StreamConnection', 'Command/CommandInterface', 'Command/RawCommand', 'Configuration/ProfileOption',
        'Profile/Factory', 'Profile/ProfileInterface', 'Profile/RedisProfile', 'Profile/RedisVersion320',
        'Response/ResponseInterface', 'Response/Status',
        'Configuration/ExceptionsOption', 'Response/ErrorInterface', 'Response/Error', 'PredisException',
        'CommunicationException', 'ClientException', 'Connection/ConnectionException', 'Protocol/ProtocolException'];

    /**
     * @param string|array{string, string}|null $password
     * @param array<string, mixed>|null $tls
     */
    public function __construct(
        public readonly string $host,
        public readonly int $port,
        public readonly ?string $socket,
        public readonly string|array|null $password,
        public readonly ?array $tls,
        public readonly int $database,
        public readonly string $prefix,
        public readonly float $connectTimeout,
        public readonly float $readTimeout,
        public readonly int $resultsMaxLength,
        public readonly string $client,
        public readonly string $predis,
        /** The file whose presence says Redis is away, for every process of the host (RedisConnection). */
        public readonly string $awayMarker,
    ) {
    }

    /** @throws ConfigError naming what is wrong */
    public static function fromArray(string $configPath, mixed $data): self
    {
        $where = "$configPath: \"redis\"";
        if (!is_array($data) || array_is_list($data) && $data !== []) {
            throw new ConfigError("$where must be an object");
        }
        $known = ['host', 'port', 'socket', 'password', 'tls', 'database', 'prefix', 'connectTimeout', 'readTimeout',
            'resultsMaxLength', 'client', 'predis'];
        if ($unknown = array_diff(array_keys($data), $known)) {
            throw new ConfigError("$where: unknown option \"" . implode('", "', $unknown) . '"; known are ' . implode(', ', $known));
        }
        $string = static function (string $key, ?string $default) use ($data, $where): ?string {
            $value = $data[$key] ?? $default;
            if ($value !== null && (!is_string($value) || $value === '')) {
                throw new ConfigError("$where: \"$key\" must be a non-empty string");
            }
            return $value;
        };
        $integer = static function (string $key, int $default, int $least) use ($data, $where): int {
            $value = $data[$key] ?? $default;
            if (!is_int($value) || $value < $least) {
                throw new ConfigError("$where: \"$key\" must be an integer of at least $least");
            }
            return $value;
        };
        $password = $data['password'] ?? null;
        if ($password !== null && !is_string($password)
            && !(is_array($password) && array_is_list($password) && count($password) === 2
                && is_string($password[0]) && is_string($password[1]))) {
            throw new ConfigError("$where: \"password\" must be a string, or a list of a user and a password");
        }
        $tls = $data['tls'] ?? null;
        if ($tls !== null && (!is_array($tls) || array_is_list($tls) && $tls !== [])) {
            throw new ConfigError("$where: \"tls\" must be an object of ssl context options");
        }
        $client = $string('client', extension_loaded('redis') ? self::EXTENSION : self::PREDIS);
        if ($client !== self::EXTENSION && $client !== self::PREDIS) {
            throw new ConfigError("$where: \"client\" must be \"redis\" or \"predis\"");
        }
        if ($client === self::EXTENSION && !extension_loaded('redis')) {
            throw new ConfigError("$where: \"client\" is \"redis\" but the redis extension is not loaded");
        }
        $predis = rtrim((string) $string('predis', self::DEFAULT_PREDIS), '/');
        if ($client === self::PREDIS && !is_file("$predis/Client.php")) {
            throw new ConfigError("$where: neither the redis extension nor Predis ($predis/Client.php) is there");
        }
        if ($client === self::PREDIS && !function_exists('filter_var')) {
            throw new ConfigError("$where: Predis needs PHP's filter extension (filter_var()), which this PHP lacks; "
                . 'or load the redis extension');
        }
        $port = $integer('port', 6379, 1);
        $host = (string) $string('host', '127.0.0.1');
        $socket = $string('socket', null);
        $prefix = (string) $string('prefix', self::DEFAULT_PREFIX);
        return new self($host, $port, $socket, $password, $tls, $integer('database', 0, 0), $prefix,
            $integer('connectTimeout', self::DEFAULT_CONNECT_MS, 1) / 1000,
            $integer('readTimeout', self::DEFAULT_READ_MS, 1) / 1000,
            $integer('resultsMaxLength', self::DEFAULT_RESULTS_MAX_LENGTH, 1), $client, $predis,
            Config::beside($configPath, 'cache.d') . '/redis-away.' . substr(hash('sha256', "$host:$port:$socket:$prefix"), 0, 12));
    }

    /** The options as the compiled file keeps them (fromCompiled() reads them back). */
    public function toArray(): array
    {
        return get_object_vars($this);
    }

    public static function fromCompiled(array $options): self
    {
        return new self(...$options);
    }

    /** Where Redis is, and as which ACL user, for messages: never with the password. */
    public function where(): string
    {
        $how = array_filter([is_array($this->password) ? "user {$this->password[0]}" : null, $this->tls !== null ? 'TLS' : null]);
        return 'Redis at ' . ($this->socket ?? "$this->host:$this->port") . ($how ? ' (' . implode(', ', $how) . ')' : '');
    }

    /** The message with the password (and the user's password) taken out. */
    public function redact(string $message): string
    {
        $secrets = is_array($this->password) ? [$this->password[1]] : ($this->password !== null ? [$this->password] : []);
        foreach ($secrets as $secret) {
            if (strlen($secret) >= 1) {
                $message = str_replace($secret, self::REDACTED, $message);
            }
        }
        return $message;
    }

    public function key(string $name): string
    {
        return $this->prefix . $name;
    }

    /**
     * Loads Predis's classes that the calls use from $folder, parents first,
     * unless they are loaded: no autoloader runs, the application's
     * neither. Throws when a file is missing, and a DomainException when
     * the Predis loaded is another one (the application's).
     */
    public static function loadPredis(string $folder): void
    {
        if (class_exists(\Predis\Client::class, false)) {
            $file = (new \ReflectionClass(\Predis\Client::class))->getFileName();
            if ($file !== realpath("$folder/Client.php")) {
                // Its code is the application's: the agent runs none of it.
                throw new \DomainException("the application loaded a Predis of its own ($file); use the redis "
                    . 'extension, or name that Predis in "predis"');
            }
            return;
        }
        // What compiling Predis says (PHP 8.4 deprecates its implicitly nullable parameters) goes to the
        // agent's handler, not the application's. The opcode cache compiles with no handler at all: there
        // it is silenced (@), and taken out of error_get_last() when that had nothing before.
        $last = error_get_last();
        set_error_handler(static fn(): bool => true);
        try {
            foreach (self::PREDIS_CLASSES as $name) {
                $class = 'Predis\\' . str_replace('/', '\\', $name);
                if (!class_exists($class, false) && !interface_exists($class, false)) {
                    if (!is_file("$folder/$name.php")) {
                        throw new \RuntimeException("Predis has no $folder/$name.php");
                    }
                    @require "$folder/$name.php";
                }
            }
        } finally {
            restore_error_handler();
            if ($last === null && error_get_last() !== null) {
                error_clear_last();
            }
        }
    }
}
