// Prism highlights nothing by itself: the source view asks it for tokens.
window.Prism = { manual: true, disableWorkerMessageHandler: true };
