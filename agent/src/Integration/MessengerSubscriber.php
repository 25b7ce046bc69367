<?php
declare(strict_types=1);

namespace Moorlantern\Agent\Integration;

use Moorlantern\Agent\Agent;
use Symfony\Component\EventDispatcher\EventSubscriberInterface;
use Symfony\Component\Messenger\Event\WorkerMessageFailedEvent;
use Symfony\Component\Messenger\Event\WorkerMessageHandledEvent;
use Symfony\Component\Messenger\Event\WorkerRunningEvent;

/**
 * Symfony Messenger's worker (messenger:consume), each message a unit of
 * work of the agent (Agent::unitDone()): after a message is handled or has
 * failed, and while the worker is idle, so that an idle worker still writes
 * what it collected and sees an edit of the breakpoints file.
 *
 *     $dispatcher->addSubscriber(new MessengerSubscriber());
 *
 * or, in services.yaml (autoconfigure tags it alone):
 *
 *     Moorlantern\Agent\Integration\MessengerSubscriber:
 *         tags: ['kernel.event_subscriber']
 *
 * The agent never loads this file itself (it is not in Agent::CLASSES):
 * Symfony's interface must be there first, which the application's
 * autoloader sees to.
 */
final class MessengerSubscriber implements EventSubscriberInterface
{
    /** After the application's own listeners of the same events. */
    private const PRIORITY = -1024;

    public static function getSubscribedEvents(): array
    {
        return [
            WorkerMessageHandledEvent::class => ['onMessageDone', self::PRIORITY],
            WorkerMessageFailedEvent::class => ['onMessageDone', self::PRIORITY],
            WorkerRunningEvent::class => ['onWorkerRunning', self::PRIORITY],
        ];
    }

    public function onMessageDone(): void
    {
        Agent::unitDone();
    }

    /** After each message as well: only the idle rounds are units of their own. */
    public function onWorkerRunning(WorkerRunningEvent $event): void
    {
        if ($event->isWorkerIdle()) {
            Agent::unitDone();
        }
    }
}
